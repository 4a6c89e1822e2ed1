// The state record and its .vzs file: every saved field comes back, a machine restored from a
// state runs on exactly as the one saved, and a damaged or foreign file is refused whole.
#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/checksums.h"
#include "machine/joysticks.h"
#include "machine/machine_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The view leaves out the terminating zero, so "abc" gives 3 bytes. It owns nothing: the text has
// to outlive it, as string literals do.
std::span<const uint8_t> textBytes(const char* text) {
    return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)};
}

TEST(ChecksumTest, KnownValues) {
    // The nine digits are the usual check input for this CRC. The next line pins the empty input
    // at 0, so no bytes at all must give a plain 0 and not the register's start value.
    EXPECT_EQ(crc32Of(textBytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32Of({}), 0u);
    // The empty message, one block, and a 56-byte one whose padding needs a second block.
    EXPECT_EQ(shaText(sha256Of({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(shaText(sha256Of(textBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes, the 0x80 marker and the 8-byte length make 65, one more than a 64-byte block
    // holds.
    EXPECT_EQ(shaText(sha256Of(textBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000000 is 15625 blocks of 64 bytes exactly, so the padding makes a block of its own here,
    // after a long run through the block loop.
    const std::vector<uint8_t> million(1000000, 'a');
    EXPECT_EQ(shaText(sha256Of(million)), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

class MachineStateTest : public MachineTest {};

// Every saved field set to something a power-on never gives, through the file and back into
// another machine: each must arrive, and the file must write back to the same bytes.
TEST_F(MachineStateTest, EverySavedFieldComesBackThroughTheFile) {
    // A fixed seed: the standard defines this generator's output, so every run draws the same
    // values and a failure can be repeated.
    std::mt19937 random(24);
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    CpuState& c = machine.cpu;
    for (uint16_t* pair :
         {&c.AF, &c.BC, &c.DE, &c.HL, &c.IX, &c.IY, &c.PC, &c.SP, &c.AF2, &c.BC2, &c.DE2, &c.HL2})
        *pair = static_cast<uint16_t>(random());
    c.IFF = IFF_1 | IFF_IM2 | IFF_2 | IFF_HALT;
    c.I = 0x5A;
    // Below zero on purpose: a budget may be overdrawn, and the file has to carry the sign.
    c.cycleBudget = -17;
    for (int a = STATE_MEMORY_START; a < 65536; ++a)
        machine.memoryImage[a] = byte();
    machine.outputLatch = 0x39;
    for (uint8_t& row : machine.keyboardRows)
        row = byte();
    for (uint8_t& key : machine.keyState)
        key = byte();
    // A whole number of frames, because the file holds the frame's number: this time must come out
    // as frameNumber 123456 below.
    machine.frameStartTime = int64_t{T_STATES_PER_FRAME} * 123456;
    machine.cassetteOutOn = true;
    machine.romTrap.raised = true;
    machine.romTrap.raisedAddress = 0x1C9A;
    machine.hardware = {true, true, MemorySize::Vz300, SpeakerRule::Difference};
    // The loop above drew random bytes up to 0xFFFF, but this memory size ends at 0xB800. The
    // whole memory images are compared later, so the part without RAM has to hold the 0xFF it
    // reads as.
    std::fill(machine.memoryImage + 0xB800, machine.memoryImage + 65536, 0xFF); // no RAM fitted there
    machine.joysticksHeld[0] = JOY_FIRE | JOY_LEFT;
    machine.joysticksHeld[1] = JOY_ARM;
    machine.graphicsPortWritten = true;
    machine.extendedVideo.control = 0x1D;
    for (uint8_t& b : machine.extendedVideo.banks)
        b = byte();
    // The selected bank as composing the picture leaves it: a copy of the window at 0x7000.
    syncVideoBanks(machine.extendedVideo, videoRam(machine));
    // A tape's start has to lie between power-on and the state's own time or the reader refuses
    // it, so this one relies on the large frameStartTime set above.
    const CassettePosition tape{"games/side a.wav", true, 987654321, 4242};
    // The open BASIC's record: every byte of its file form drawn at random, kept within range.
    machine.basic.entered = true;
    // A default record is written only to give the buffer the right length; its contents are
    // overwritten by the draws.
    std::vector<uint8_t> basicBytes;
    appendBasicRecord(basicBytes, OpenBasicState{});
    // Bytes of 0 or 1 suit the flags and keep numbers small, but a draw can still break a rule,
    // such as a COLOR of 0. So it draws again until readBasicRecord accepts the bytes and fills
    // machine.basic.
    for (;;) {
        for (uint8_t& b : basicBytes)
            b = byte() % 2;
        basicBytes[0] = 2; // waiting for an INPUT
        std::string fault;
        if (readBasicRecord(basicBytes, machine.basic, fault)) break;
    }
    // The draws reach only bytes of 0 and 1, so a 16-bit field could be no more than 0x0101. The
    // values from here on use the higher bits, a sign and differing bytes, which show a cut or
    // swapped number. They are set after the loop because readBasicRecord would overwrite them.
    machine.basic.noteCount = 2;
    machine.basic.notes[0] = {52325, 894886};
    machine.basic.notes[1] = {0, 1000};
    machine.basic.sinceToggle = 77;
    machine.basic.record.textPointer = 0x7B21;
    machine.basic.record.randomSeed = 0x12345678;
    machine.basic.record.waitCycles = 65432;
    machine.basic.record.usrResults[3] = -2;
    machine.basic.record.tapeReading.record.name[16] = 'Z';
    machine.basic.record.tapeWriting.sum = 0xBEEF; // a CSAVE halfway: its checksum so far
    machine.basic.record.tapeStatementAt = 0x79E8;

    // The path under test is machine to record, record to bytes, bytes to a second record, and
    // from there into another machine.
    const MachineState saved = saveMachineState(machine, "my.rom", "my.fnt", tape);
    const std::vector<uint8_t> bytes = writeStateBytes(saved);
    auto read = std::make_unique<MachineState>();
    std::string error;
    ASSERT_TRUE(readStateBytes(bytes, *read, error)) << error;
    // Equal bytes show that reading loses nothing the file holds. A field that was never saved
    // would pass here, so the machines themselves are compared further down.
    EXPECT_EQ(writeStateBytes(*read), bytes);
    EXPECT_EQ(read->registers.frameNumber, 123456);
    EXPECT_EQ(read->romName, "my.rom");
    EXPECT_EQ(read->fontName, "my.fnt");
    EXPECT_EQ(read->tape.tapeName, tape.tapeName);
    EXPECT_TRUE(read->tape.playing);
    EXPECT_EQ(read->tape.startTime, tape.startTime);
    EXPECT_EQ(read->tape.recordedSamples, tape.recordedSamples);

    auto other = std::make_unique<VzMachine>();
    // The power-on supplies the same ROM and font images as the first machine has. The memory
    // comparison below covers the ROM as well, so it depends on this.
    powerOnForTest(*other);
    restoreMachineState(*other, *read);
    EXPECT_TRUE(sameCpu(other->cpu, machine.cpu)) << describeCpu(other->cpu);
    EXPECT_EQ(std::memcmp(other->memoryImage, machine.memoryImage, sizeof machine.memoryImage), 0);
    EXPECT_EQ(other->outputLatch, machine.outputLatch);
    EXPECT_EQ(std::memcmp(other->keyboardRows, machine.keyboardRows, 8), 0);
    EXPECT_EQ(std::memcmp(other->keyState, machine.keyState, 256), 0);
    EXPECT_EQ(other->frameStartTime, machine.frameStartTime);
    EXPECT_TRUE(other->cassetteOutOn);
    EXPECT_TRUE(other->romTrap.raised);
    EXPECT_EQ(other->romTrap.raisedAddress, 0x1C9A);
    EXPECT_TRUE(other->hardware.extendedGraphics && other->hardware.fieldSync);
    EXPECT_EQ(other->hardware.memory, MemorySize::Vz300);
    EXPECT_EQ(other->hardware.speakerRule, SpeakerRule::Difference);
    // 0xB800 - 0x7000 is 0x4800, or 18432 bytes. The other machine was powered on before it got
    // this memory size, so restoring has to work the length out anew.
    EXPECT_EQ(other->ramLength, 0xB800u - 0x7000u) << "the fitted RAM follows the memory size";
    EXPECT_EQ(std::memcmp(other->joysticksHeld, machine.joysticksHeld, 2), 0);
    EXPECT_TRUE(other->graphicsPortWritten);
    EXPECT_EQ(other->extendedVideo.control, 0x1D);
    EXPECT_EQ(std::memcmp(other->extendedVideo.banks, machine.extendedVideo.banks, EXTENDED_VIDEO_SIZE), 0);
    EXPECT_TRUE(other->basic.entered);
    std::vector<uint8_t> restoredBasic;
    appendBasicRecord(restoredBasic, other->basic);
    // The bytes drawn earlier are out of date, since fields of machine.basic were changed by hand
    // after them; the record is written afresh for the comparison.
    basicBytes.clear();
    appendBasicRecord(basicBytes, machine.basic);
    EXPECT_EQ(other->basic.noteCount, 2);
    EXPECT_EQ(other->basic.record.tapeWriting.sum, 0xBEEF);
    EXPECT_EQ(other->basic.record.tapeStatementAt, 0x79E8);
    EXPECT_EQ(restoredBasic, basicBytes);
    // The restored machine shows what its memory and latch make, not the picture it had.
    composeFrame(machine);
    // Only the first machine is composed here. The other's picture must already have been made by
    // restoreMachineState.
    EXPECT_EQ(std::memcmp(other->frameBitmap, machine.frameBitmap, sizeof machine.frameBitmap), 0);
}

// The edges of what a run can hold: the last frame number, a tape started at the state's own
// time, a VZ200's memory, a video bank written after the frame that composed it, a jump into the
// open ROM's code band on its way to the trap. The state reads, restores into a machine that
// reads as a VZ200 does (255 where no RAM is fitted) and forgets the jump, and saves back to the
// same bytes.
TEST_F(MachineStateTest, AStateAtTheEdgesRestoresAndSavesBackToItself) {
    // Chosen ahead of the power-on, so that the machine starts up with this hardware already in
    // place.
    machine.hardware = {true, false, MemorySize::Vz200, SpeakerRule::Unequal};
    powerOnForTest();
    writePort(0x20, 0x1E); // bank 2 at 0x7000
    // No frame is composed after this write, so the window holds 0x77 before bank 2 has been
    // brought level by a frame. The reader refuses a window that differs from its bank, so saving
    // has to settle it; 0x7005 must end up as byte 5 of bank 2.
    writeMemory(0x7005, 0x77);
    machine.memoryImage[0xC000] = 0x12; // as a debugger's edit could leave it, where no RAM is fitted
    // The limit itself is still accepted; one more is refused in the damage test below.
    machine.frameStartTime = FRAME_NUMBER_LIMIT * T_STATES_PER_FRAME;
    machine.romTrap.bandEntered = true;
    machine.romTrap.bandEnteredAt = 0x1234;
    // The latest start allowed: equal to the state's time passes, one T-state later would not.
    const CassettePosition tape{"t.wav", true, machineTime(machine), 0};
    const std::vector<uint8_t> bytes = writeStateBytes(saveMachineState(machine, "rom", "font", tape));
    auto read = std::make_unique<MachineState>();
    std::string error;
    ASSERT_TRUE(readStateBytes(bytes, *read, error)) << error;

    auto other = std::make_unique<VzMachine>();
    powerOnForTest(*other);
    // Set on the receiving machine too, so that the restore has to clear the flag; after a plain
    // power-on the check could pass with nothing done.
    other->romTrap.bandEntered = true;
    restoreMachineState(*other, *read);
    EXPECT_FALSE(other->romTrap.bandEntered) << "a pending jump into the code band is not restored";
    // readMemory has no machine parameter and works on runningMachine; without this the checks
    // would read the first machine.
    runningMachine = other.get();
    // An int counter, as a 16-bit one would wrap to 0 and never reach 0x10000. The range takes in
    // 0xC000, where the first machine held 0x12.
    for (int address = 0x9000; address < 0x10000; ++address)
        ASSERT_EQ(readMemory(static_cast<uint16_t>(address)), 0xFF) << std::hex << address;
    EXPECT_EQ(readMemory(0x7005), 0x77);
    EXPECT_EQ(other->extendedVideo.banks[2 * VIDEO_BANK_SIZE + 5], 0x77);
    // Saved before the frame below runs, since that moves the time on. The tape position is passed
    // back in from the record because it is an argument of saving, not taken from the machine.
    EXPECT_EQ(writeStateBytes(saveMachineState(*other, "rom", "font", read->tape)), bytes);
    runMachineFrame(*other, false);
    // The limit binds what a file may hold, not the run: the time goes on by one frame past it.
    EXPECT_EQ(other->frameStartTime, (FRAME_NUMBER_LIMIT + 1) * T_STATES_PER_FRAME);
    // The other machine is destroyed at the end of this test, so the pointer must not be left on
    // it.
    runningMachine = &machine;
}

// A program that counts up the top of the text screen with the speaker following the counts (the
// one of two_machines_test.cpp): a machine saved after some frames and a second one restored
// from it go on with the same pictures and samples.
const std::vector<uint8_t> COUNTING = {0xF3, 0x21, 0x00, 0x70, 0x34, 0x7E, 0xE6, 0x21, 0x32, 0x00,
                                       0x68, 0x3A, 0xFE, 0x68, 0x32, 0x00, 0x71, 0x23, 0x7C, 0xFE,
                                       0x71, 0x20, 0xED, 0x21, 0x00, 0x70, 0x18, 0xE8};

// Shared by both runs of the test below: the hook appends, so the samples of several frames form
// one sequence, and the test empties it before each stretch it compares.
std::vector<int16_t> heardSamples;
void hearSamples(void*, const int16_t* samples, int32_t count) {
    heardSamples.insert(heardSamples.end(), samples, samples + count);
}

TEST_F(MachineStateTest, ARestoredMachineRunsOnAsTheSavedOne) {
    std::vector<uint8_t> file = {0x20, 0x20, 0x00, 'C', 'O', 'U', 'N', 'T', 0};
    // The name is padded with zeros up to offset 21, where the type byte 0xF1 follows, then the
    // start address 0x7A00 with its low byte first. The program begins at offset 24.
    file.resize(21, 0);
    file.insert(file.end(), {0xF1, 0x00, 0x7A});
    file.insert(file.end(), COUNTING.begin(), COUNTING.end());
    std::string error;
    ASSERT_TRUE(loadVzBytes(machine, file, "count.vz", error)) << error;
    machine.host.speakerSamples = hearSamples;
    // Some frames run first, so that the state is taken in the middle of the program's work and
    // not at its start.
    for (int frame = 0; frame < 7; ++frame)
        runMachineFrame(machine, true);
    const std::vector<uint8_t> bytes = writeStateBytes(saveMachineState(machine, "rom", "font", {}));
    // Drops the samples heard before the save; only the nine frames after it are to be matched.
    heardSamples.clear();
    for (int frame = 0; frame < 9; ++frame)
        runMachineFrame(machine, true);
    // A copy, because heardSamples is emptied and filled again by the second machine.
    const std::vector<int16_t> goingOn = heardSamples;
    auto picture = std::make_unique<uint32_t[]>(FRAME_WIDTH * FRAME_HEIGHT);
    std::memcpy(picture.get(), machine.frameBitmap, sizeof machine.frameBitmap);

    auto other = std::make_unique<VzMachine>();
    // The host record is not restored from a state, so it is handed over here. Without it the
    // second machine would have no sample hook and heardSamples would stay empty.
    other->host = machine.host;
    powerOnForTest(*other);
    auto state = std::make_unique<MachineState>();
    ASSERT_TRUE(readStateBytes(bytes, *state, error)) << error;
    restoreMachineState(*other, *state);
    heardSamples.clear();
    for (int frame = 0; frame < 9; ++frame)
        runMachineFrame(*other, true);
    // Back to the fixture's machine before the other one goes out of scope.
    runningMachine = &machine;
    EXPECT_EQ(heardSamples, goingOn);
    EXPECT_EQ(std::memcmp(other->frameBitmap, picture.get(), sizeof machine.frameBitmap), 0);
    EXPECT_TRUE(sameCpu(other->cpu, machine.cpu)) << describeCpu(other->cpu);
}

// Where the section with this tag starts in a state file.
std::size_t sectionAt(const std::vector<uint8_t>& bytes, const char* tag) {
    // Sections start after a 12-byte file header. Each has a 4-byte tag and a 4-byte payload
    // length, so the condition keeps the length bytes inside the file.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        if (std::memcmp(bytes.data() + at, tag, 4) == 0) return at;
        // On to the next section: a CPU section with its 34 bytes of payload is passed by a step
        // of 42. The top byte is widened before the shift, so that it cannot run into an int's
        // sign bit.
        at +=
            8 + (bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | std::size_t{bytes[at + 7]} << 24);
    }
    // Not found. The callers index from the result without a check, so they may ask only for tags
    // that the file has.
    return bytes.size();
}

// A changed file made valid again, so that the check behind the CRC is the one that refuses it.
void fixCrc(std::vector<uint8_t>& bytes) {
    // Guards the subtraction below, which would wrap round on a shorter vector.
    ASSERT_GE(bytes.size(), 12u);
    const std::size_t end = bytes.size() - 12; // the end section is the last 12 bytes
    // The CRC covers all that comes before the end section, the file header included. It sits
    // behind that section's 8 bytes of tag and length, low byte first.
    const uint32_t crc = crc32Of(std::span<const uint8_t>(bytes).first(end));
    for (int i = 0; i < 4; ++i)
        bytes[end + 8 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

// Overwrites size bytes in place, low byte first, and leaves the file's length alone: 71601
// (0x117B1) in 4 bytes becomes B1 17 01 00. Negative values come in as their two's complement.
void putNumber(std::vector<uint8_t>& bytes, std::size_t at, uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

TEST_F(MachineStateTest, DamagedAndForeignFilesAreRefusedWhole) {
    // Set before saving, for the cases below that damage the BASC section.
    machine.basic.entered = true;
    const std::vector<uint8_t> good =
        writeStateBytes(saveMachineState(machine, "rom", "font", {"tape.wav", false, 0, 0}));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    // Adds a case made from a fresh copy of the good file, so that no change carries over into the
    // next. The CRC is put right afterwards unless the case is about the CRC or the file's length.
    auto changed = [&](const char* name, const char* message, auto change, bool crcFixed = true) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        if (crcFixed) fixCrc(bytes);
        cases.push_back({name, bytes, message});
    };
    cases.push_back({"empty", {}, "not a Pelmo state file"});
    cases.push_back({"truncated in the header", {good.begin(), good.begin() + 40}, "cut short"});
    cases.push_back({"truncated in memory", {good.begin(), good.begin() + 30000}, "cut short"});
    cases.push_back({"truncated by one", {good.begin(), good.end() - 1}, "cut short"});
    changed(
        "one bit flipped", "CRC-32", [](auto& b) { b[sectionAt(b, "MEM ") + 5000] ^= 0x10; }, false);
    // The CRC is not redone: fixCrc counts back from the end of the file, so with an extra byte
    // there it would write into the wrong place.
    changed(
        "a byte appended", "follow the end", [](auto& b) { b.push_back(0); }, false);
    changed(
        "oversized", "more than a state file can", [](auto& b) { b.resize(STATE_FILE_LIMIT + 1); }, false);
    changed("another magic", "not a Pelmo state file", [](auto& b) { b[0] = 'Q'; });
    changed("a newer version", "newer than this Pelmo reads", [](auto& b) { b[8] = 2; });
    // Offset 12 is the tag and length plus 4 bytes of payload; the '1' lands on the second digit
    // and turns VZ200 into VZ210.
    changed("another machine", "another machine (VZ210/VZ300)",
            [](auto& b) { b[sectionAt(b, "HEAD") + 12] = '1'; });
    changed("a section renamed", "the section 'CPU ' is missing where 'CPUX'",
            [](auto& b) { b[sectionAt(b, "CPU ") + 3] = 'X'; });
    changed("a section too long", "has 35 bytes, not 34", [](auto& b) { b[sectionAt(b, "CPU ") + 4] = 35; });
    // Behind the 8 bytes of tag and length come the output latch (1), the keyboard rows (8) and
    // the key state (256), then the flag. Just 0 and 1 are valid, although any other byte would
    // also convert to true.
    changed("a flag of 2", "the cassette output flag is 2",
            [](auto& b) { b[sectionAt(b, "PORT") + 8 + 1 + 8 + 256] = 2; });
    changed("a frame of another length", "the frame length",
            [](auto& b) { b[sectionAt(b, "CPU ") + 8 + 26] ^= 1; });
    // The OPTS payload follows the order of the hardware record: two flags at 8 and 9, the memory
    // size at 10, the speaker rule at 11.
    changed("an unknown memory size", "the memory size 5 is unknown",
            [](auto& b) { b[sectionAt(b, "OPTS") + 10] = 5; });
    changed("unknown interrupt bits", "unknown bits",
            [](auto& b) { b[sectionAt(b, "CPU ") + 8 + 24] |= 0x08; });
    changed("a name longer than its section", "cut short",
            [](auto& b) { b[sectionAt(b, "TAPE") + 9] = 0x0F; });
    // Damaged after the CRC was taken: the CRC names it, not the value that broke.
    changed(
        "a flag byte damaged", "is damaged: its CRC-32 does not match",
        [](auto& b) { b[sectionAt(b, "PORT") + 8 + 1 + 8 + 256] = 2; }, false);
    changed("a cycle budget past the frame", "the cycle budget 71601 is out of range",
            [](auto& b) { putNumber(b, sectionAt(b, "CPU ") + 8 + 30, 71601, 4); });
    changed("a cycle budget below minus the frame", "the cycle budget -71601 is out of range",
            [](auto& b) { putNumber(b, sectionAt(b, "CPU ") + 8 + 30, uint32_t(-71601), 4); });
    changed("an unknown speaker rule", "the speaker rule 2 is unknown",
            [](auto& b) { b[sectionAt(b, "OPTS") + 11] = 2; });
    // The tape's name length takes 2 bytes, "tape.wav" 8, the playing flag 1 and the start time 8;
    // the count comes next. Another name in the good file would move these offsets.
    changed("a negative count of recorded samples", "the count of recorded samples is negative",
            [](auto& b) { putNumber(b, sectionAt(b, "TAPE") + 8 + 2 + 8 + 1 + 8, uint64_t(-1), 8); });
    // The number in the message is one past the limit, which is therefore 1099511627776, or 2 to
    // the power of 40.
    changed("a frame number no run reaches", "the frame number 1099511627777 is more than any run reaches",
            [](auto& b) { putNumber(b, sectionAt(b, "HEAD") + 20, FRAME_NUMBER_LIMIT + 1, 8); });
    // The value is reported as unsigned, so -1 appears as a huge number and falls to the same
    // upper check.
    changed("a negative frame number", "the frame number 18446744073709551615 is more than",
            [](auto& b) { putNumber(b, sectionAt(b, "HEAD") + 20, uint64_t(-1), 8); });
    // The state was saved right at power-on, at time 0, so a start of 1 already lies in its
    // future.
    changed("a tape started after the state", "the tape's start 1 lies outside the run",
            [](auto& b) { putNumber(b, sectionAt(b, "TAPE") + 8 + 2 + 8 + 1, 1, 8); });
    changed("a tape started before power-on", "the tape's start -9223372036854775808 lies outside",
            [](auto& b) { putNumber(b, sectionAt(b, "TAPE") + 8 + 2 + 8 + 1, uint64_t{1} << 63, 8); });
    // Only the memory size changes. The bytes saved for a larger memory then stand where the
    // smaller machine has none.
    changed("a byte where a VZ200 fits no RAM", "a byte at 0x9000, where --memory vz200 fits no RAM",
            [](auto& b) { b[sectionAt(b, "OPTS") + 10] = static_cast<uint8_t>(MemorySize::Vz200); });
    changed("the video window unlike its bank", "the video memory at 0x7000 differs from its bank 0",
            [](auto& b) {
                // The first change switches the extended graphics on. The second alters byte 5 of
                // bank 0, behind the control byte, while the memory at 0x7005 keeps its value.
                b[sectionAt(b, "OPTS") + 8] = 1;
                b[sectionAt(b, "XVID") + 8 + 1 + 5] = 0x42;
            });

    // The phase is the record's first byte and runs from 0 to 3.
    changed("an unknown phase of the BASIC", "the BASIC's phase is 4, more than 3",
            [](auto& b) { b[sectionAt(b, "BASC") + 8] = 4; });
    changed("a COLOR of 0", "the COLOR is 0",
            [](auto& b) { b[sectionAt(b, "BASC") + 8 + 1 + 2 * 5 + 4 + 2 * 2] = 0; });
    // The extra byte goes in at the end of the payload and the section's length grows with it, so
    // the sections still line up and only the BASIC's own reader can object. Only the low length
    // byte is used, which is enough while the payload is under 255 bytes.
    changed("a BASIC record too long", "1 bytes follow the BASIC's record", [](auto& b) {
        const std::size_t at = sectionAt(b, "BASC");
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at + 8 + b[at + 4]), 0);
        ++b[at + 4];
    });

    for (const Case& c : cases) {
        auto state = std::make_unique<MachineState>();
        // A mark in the output record: a refused file must leave it as it was, even if the fault
        // is found late in the file.
        state->romName = "untouched";
        std::string error;
        EXPECT_FALSE(readStateBytes(c.bytes, *state, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(state->romName, "untouched") << c.name;
    }
}

TEST_F(MachineStateTest, FilesAreWrittenWholeAndReadBack) {
    const MachineState saved = saveMachineState(machine, "rom", "font", {});
    std::string error;
    const std::string path = scratchPath("one.vzs");
    ASSERT_TRUE(writeStateFile(path, saved, error)) << error;
    auto read = std::make_unique<MachineState>();
    ASSERT_TRUE(readStateFile(path, *read, error)) << error;
    EXPECT_EQ(writeStateBytes(*read), writeStateBytes(saved));
    // The folder does not exist, so the write must fail and name both the path and the system's
    // reason.
    EXPECT_FALSE(writeStateFile(scratchPath("absent/two.vzs"), saved, error));
    EXPECT_NE(error.find("absent/two.vzs: No such file or directory"), std::string::npos) << error;
    // With an empty name the path is the scratch folder itself, which exists but is no regular
    // file.
    EXPECT_FALSE(readStateFile(scratchPath(""), *read, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // The longest name a file can have: the temporary beside it must fit as well.
    const std::string longest = scratchPath(std::string(251, 'n') + ".vzs");
    // 251 letters and ".vzs" make 255 characters, the usual limit for one file name. A temporary
    // named by adding to the full name would be too long.
    EXPECT_TRUE(writeStateFile(longest, saved, error)) << error;
    EXPECT_TRUE(readStateFile(longest, *read, error)) << error;
    EXPECT_TRUE(isStateFileName("game.VZS"));
    EXPECT_FALSE(isStateFileName("game.vz"));
}

TEST_F(MachineStateTest, AnotherRomOrFontIsNamedInAWarning) {
    const MachineState saved = saveMachineState(machine, "first.rom", "first.fnt", {});
    // The file names differ from the saved ones, yet there is no warning: the contents decide, and
    // the names only serve the message.
    EXPECT_TRUE(stateImageWarnings(machine, saved, "same.rom", "same.fnt").empty());
    // A single bit in each image is enough; address 100 lies in the ROM.
    machine.memoryImage[100] ^= 1;
    machine.fontData[7] ^= 1;
    const std::vector<std::string> warnings = stateImageWarnings(machine, saved, "second.rom", "second.fnt");
    // Stops the test here if the count is wrong, since the lines below index both. The ROM's
    // warning comes first, then the font's.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("saved with ROM first.rom (SHA-256 " + shaText(saved.romSha)),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find("running ROM second.rom"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("character set first.fnt"), std::string::npos) << warnings[1];
}

} // namespace
