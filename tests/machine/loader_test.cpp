/*
 * Builds small program files byte by byte, has the loader put them into the global machine, and
 * checks what became of its memory, registers and output latch. The Loader fixture writes the
 * bytes to a scratch file, calls loadVzFile and keeps the path for checking error texts. Where a
 * load must leave something alone, a Snapshot taken just before the call is compared with the
 * machine afterwards, so it has to follow the last direct change to the machine.
 */
#include "machine_fixture.h"

#include "format/vz_program_file.h"
#include "machine/address_space.h"
#include "machine/loader.h"
#include "machine/vz_bus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Header first, body right behind it: a body of 3 bytes gives a file of 27, an empty one the bare
// 24-byte header. The length is not checked here, so a body larger than memory can be made on
// purpose.
std::vector<uint8_t> vzFile(uint8_t type, uint16_t start, const std::vector<uint8_t>& body) {
    VzHeader header{};
    header.magic = VZ_MAGIC;
    std::memcpy(header.name.data(), "TEST", 4);
    header.type = type;
    header.startAddress = start;
    const auto head = encodeVzHeader(header);
    std::vector<uint8_t> file(VZ_HEADER_SIZE + body.size());
    std::copy(head.begin(), head.end(), file.begin());
    std::copy(body.begin(), body.end(), file.begin() + VZ_HEADER_SIZE);
    return file;
}

// Constructing one is what takes the copy: the member initialisers read the global machine at that
// moment, so the place of a declaration among the steps of a test matters.
struct Snapshot {
    std::vector<uint8_t> memory{machine.memoryImage, machine.memoryImage + 65536};
    CpuState processor = machine.cpu;
    uint8_t latch = machine.outputLatch;
};

// Names the first memory byte that differs from the snapshot, or the processor record.
testing::AssertionResult unchangedSince(const Snapshot& before) {
    for (int address = 0; address < 65536; ++address)
        if (machine.memoryImage[address] != before.memory[address])
            return testing::AssertionFailure()
                   << "memory at 0x" << std::hex << address << " changed from 0x"
                   << int(before.memory[address]) << " to 0x" << int(machine.memoryImage[address]);
    // Compared through sameCpu, so the cycle budget counts as well as the registers.
    if (!sameCpu(machine.cpu, before.processor))
        return testing::AssertionFailure() << "processor changed from " << describeCpu(before.processor)
                                           << " to " << describeCpu(machine.cpu);
    if (machine.outputLatch != before.latch) return testing::AssertionFailure() << "latch changed";
    return testing::AssertionSuccess();
}

class Loader : public MachineTest {
  protected:
    void SetUp() override {
        // The power-on in here sets the processor up afresh (PC becomes 0), so it has to come
        // before the register values below.
        MachineTest::SetUp();
        // Recognisable registers, so that a load that touches any of them shows.
        machine.cpu.AF = 0x1122, machine.cpu.BC = 0x3344, machine.cpu.DE = 0x5566, machine.cpu.HL = 0x7788,
        machine.cpu.IX = 0x99AA, machine.cpu.IY = 0xBBCC;
        // Later checks build on these: an interrupt pushes its return address at 0x8FEE, two below
        // SP, and mode 1 sends it to 0x0038.
        machine.cpu.SP = 0x8FF0, machine.cpu.PC = 0x4321, machine.cpu.I = 0x3F,
        machine.cpu.IFF = IFF_1 | IFF_IM1 | IFF_2;
    }

    // Overwrites the same file on each call, so a test can load several bodies in turn; path then
    // names the file that an error text must begin with.
    bool load(const std::vector<uint8_t>& file, std::string& error) {
        path = scratchPath("program.vz");
        writeFile(path, file);
        return loadVzFile(machine, path, error);
    }

    std::string path;
};

TEST_F(Loader, MachineCodeIsStoredAndStartedAtItsAddress) {
    // LD A,42h ; HALT
    std::string error = "stale";
    // The error starts out non-empty to show that a successful load clears it.
    ASSERT_TRUE(load(vzFile(TYPE_MACHINE_CODE, 0x8000, {0x3E, 0x42, 0x76}), error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(machine.memoryImage[0x8000], 0x3E);
    EXPECT_EQ(machine.memoryImage[0x8001], 0x42);
    EXPECT_EQ(machine.memoryImage[0x8002], 0x76);
    EXPECT_EQ(machine.memoryImage[0x8003], 0x00) << "nothing after the body";
    CpuState wanted = machine.cpu;
    wanted.PC = 0x8000;
    EXPECT_TRUE(sameCpu(machine.cpu, wanted))
        << "got " << describeCpu(machine.cpu) << "\nwanted " << describeCpu(wanted);

    // A is the high byte of AF and held 0x11 before, so 0x42 there means the loaded LD A ran.
    runFrame(machine);
    EXPECT_EQ(machine.cpu.AF >> 8, 0x42) << describeCpu(machine.cpu);
}

TEST_F(Loader, OtherTypesAreStoredButLeaveTheProcessorAlone) {
    for (uint8_t type : {TYPE_BASIC, uint8_t{0x00}, uint8_t{0xF2}}) {
        const CpuState before = machine.cpu;
        std::string error;
        ASSERT_TRUE(load(vzFile(type, 0x7AE9, {1, 2, 3, 4}), error)) << error;
        EXPECT_EQ(machine.memoryImage[0x7AE9], 1);
        EXPECT_EQ(machine.memoryImage[0x7AEC], 4);
        EXPECT_TRUE(sameCpu(machine.cpu, before))
            << "type 0x" << std::hex << int(type) << ": " << describeCpu(machine.cpu);
    }
}

TEST_F(Loader, BodiesGoStraightIntoMemoryWrappingAfterFFFF) {
    struct Case {
        const char* name;
        uint16_t start;
        std::vector<uint8_t> body;
    };
    // The first body fills FFFE, FFFF, 0000 and 0001; the last one fills 6FFE and 6FFF and ends at
    // 7000, the first cell of the screen. No power-on comes between the cases, so the bytes of all
    // three are still there for the checks after the loop.
    const Case cases[] = {
        {"past FFFF", 0xFFFE, {0xA1, 0xA2, 0xA3, 0xA4}},
        {"over the ROM", 0x1000, {0xB1, 0xB2}},
        {"over the latch window", 0x6FFE, {0xC1, 0xC2, 0xC3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(load(vzFile(TYPE_BASIC, c.start, c.body), error)) << error;
        for (std::size_t i = 0; i < c.body.size(); ++i) {
            const uint16_t address = static_cast<uint16_t>(c.start + i);
            EXPECT_EQ(machine.memoryImage[address], c.body[i]) << "at 0x" << std::hex << address;
        }
    }
    EXPECT_EQ(machine.outputLatch, 0) << "bytes in the window are memory, not latch writes";
    EXPECT_EQ(readMemory(0x1000), 0xB1) << "the processor reads what was loaded over the ROM";
    // Goes through the processor's write path, which ignores ROM addresses, unlike the loader's
    // direct store.
    writeMemory(0x1000, 0x00);
    EXPECT_EQ(readMemory(0x1000), 0xB1) << "but still cannot change it";
    EXPECT_EQ(machine.memoryImage[0x0002], testRom[2]) << "the wrapped body stops after its last byte";
}

TEST_F(Loader, AnEmptyBodyChangesNoMemory) {
    const Snapshot before;
    std::string error;
    ASSERT_TRUE(load(vzFile(TYPE_MACHINE_CODE, 0x9000, {}), error)) << error;
    EXPECT_EQ(machine.cpu.PC, 0x9000);
    // A machine-code load moves PC even with nothing to store; putting the old value back lets the
    // comparison cover everything else.
    machine.cpu.PC = before.processor.PC;
    EXPECT_TRUE(unchangedSince(before));
}

TEST_F(Loader, ABodyOfAllMemoryIsTakenWhole) {
    // Starting at 0x1234, the last of the 65536 bytes lands at 0x1233, so the body goes once round
    // memory without overwriting itself. Adding i >> 8 makes bytes 256 apart differ (body[0] is 0,
    // body[256] is 1), so a load shifted by whole pages is noticed.
    std::vector<uint8_t> body(65536);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    std::string error;
    ASSERT_TRUE(load(vzFile(TYPE_MACHINE_CODE, 0x1234, body), error)) << error;
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(machine.memoryImage[(0x1234 + i) & 0xFFFF], body[i]) << "body byte " << i;
}

TEST_F(Loader, FailuresChangeNothingAndNameFileAndReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // written as the file unless the case prepares its own path
        const char* reason;
    };
    // One byte more than memory holds; the 65536-byte body of the test above is the largest
    // accepted.
    std::vector<uint8_t> tooLong = vzFile(TYPE_MACHINE_CODE, 0x8000, std::vector<uint8_t>(65537, 0xEE));
    std::vector<uint8_t> header23 = vzFile(TYPE_MACHINE_CODE, 0x8000, {});
    header23.pop_back();
    const Case cases[] = {
        {"empty file", {}, "only 0 bytes, shorter than the 24-byte VZ header"},
        {"23 bytes", header23, "only 23 bytes, shorter than the 24-byte VZ header"},
        {"body over 64 KB", tooLong, "program body longer than the 65536 bytes of memory"},
    };
    for (const Case& c : cases) {
        const Snapshot before;
        std::string error;
        EXPECT_FALSE(load(c.bytes, error)) << c.name;
        EXPECT_EQ(error, path + ": " + c.reason) << c.name;
        EXPECT_TRUE(unchangedSince(before)) << c.name;
    }

    // One snapshot serves the three failures below, as none of them may change the machine.
    const Snapshot before;
    std::string error;
    const std::string missing = scratchPath("missing.vz");
    EXPECT_FALSE(loadVzFile(machine, missing, error));
    EXPECT_EQ(error, missing + ": No such file or directory");
    const std::string folder = scratchPath("folder.vz");
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(loadVzFile(machine, folder, error));
    EXPECT_EQ(error, folder + ": Is a directory");
    // A FIFO with no writer would block the open for ever; it is refused unopened.
    const std::string fifo = scratchPath("fifo.vz");
    // A FIFO left by an earlier run would make mkfifo fail.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(loadVzFile(machine, fifo, error));
    EXPECT_EQ(error, fifo + ": not a regular file");
    EXPECT_TRUE(unchangedSince(before));
}

// A ROM that waits for its interrupt in HALT: the load must end the halt, or accepting the next
// interrupt would step PC past the new program's first byte.
TEST_F(Loader, LoadingMachineCodeEndsAHalt) {
    machine.memoryImage[0x7F00] = 0x76; // HALT, with interrupts on in mode 1 (see SetUp)
    machine.cpu.PC = 0x7F00;
    executeOne(machine);
    // Without this the test could pass with no halt to end.
    ASSERT_TRUE(machine.cpu.IFF & IFF_HALT) << describeCpu(machine.cpu);

    std::string error;
    ASSERT_TRUE(load(vzFile(TYPE_MACHINE_CODE, 0x9000, {0x00}), error)) << error;
    EXPECT_EQ(machine.cpu.IFF, IFF_1 | IFF_IM1 | IFF_2)
        << "only the halt bit is cleared: " << describeCpu(machine.cpu);
    EXPECT_EQ(machine.cpu.PC, 0x9000);

    raiseInterrupt(machine, INT_FRAME);
    EXPECT_EQ(machine.cpu.PC, 0x0038);
    // Low byte 0x00 at 0x8FEE, high byte 0x90 at 0x8FEF. A halt still in force would have pushed
    // 0x9001 and skipped the first instruction.
    EXPECT_EQ(machine.memoryImage[0x8FEE] | machine.memoryImage[0x8FEF] << 8, 0x9000)
        << "the interrupt returns to the program";
}

TEST_F(Loader, LoadingOtherTypesKeepsAHalt) {
    machine.cpu.IFF = IFF_1 | IFF_IM1 | IFF_HALT;
    std::string error;
    ASSERT_TRUE(load(vzFile(TYPE_BASIC, 0x9000, {0x00}), error)) << error;
    EXPECT_EQ(machine.cpu.IFF, IFF_1 | IFF_IM1 | IFF_HALT);
}

// A BASIC file's end address goes into the ROM's end-of-BASIC pointer (0x78F9, low byte first),
// so that RUN keeps its variables after the program; every other byte and the processor are as
// the body alone leaves them. A body over either pointer byte keeps what it brings.
TEST_F(Loader, BasicFilesSetTheEndOfBasicPointer) {
    struct Case {
        const char* name;
        uint8_t type;
        uint16_t start;
        std::size_t size;
        int pointer; // wanted at 0x78F9-0x78FA; -1: the body's own bytes
    };
    // The pointer is start + size cut to 16 bits: 0x7AE9 + 4 is 0x7AED, and 0xFFF0 + 0x20 is
    // 0x10010, so 0x0010. Where a body covers just one pointer byte, the other keeps its earlier
    // value, 0x34 or 0x12: the loader then writes neither half.
    const Case cases[] = {
        {"a program at the BASIC area", TYPE_BASIC, 0x7AE9, 4, 0x7AED},
        {"a body ending just below the pointer", TYPE_BASIC, 0x78F0, 9, 0x78F9},
        {"a body starting just above it", TYPE_BASIC, 0x78FB, 2, 0x78FD},
        {"a body wrapping past FFFF", TYPE_BASIC, 0xFFF0, 0x20, 0x0010},
        {"a body over the pointer", TYPE_BASIC, 0x78F0, 16, -1},
        {"a body over its high byte only", TYPE_BASIC, 0x78FA, 3, -1},
        {"a body over its low byte only", TYPE_BASIC, 0x78F8, 2, -1},
        {"machine code", TYPE_MACHINE_CODE, 0x7AE9, 4, 0x1234},
        {"a data file", 0x00, 0x7AE9, 4, 0x1234},
        {"another type", 0xF2, 0x7AE9, 4, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left in memory; the marker bytes and then the snapshot must
        // follow it in this order.
        powerOnForTest();
        machine.memoryImage[0x78F9] = 0x34, machine.memoryImage[0x78FA] = 0x12; // a value no case ends at
        std::vector<uint8_t> body(c.size);
        // Values 0xA0 to 0xBF at most, so a body byte cannot be mistaken for the 0x34 or 0x12
        // already in the pointer.
        for (std::size_t i = 0; i < c.size; ++i)
            body[i] = static_cast<uint8_t>(0xA0 + i);
        const Snapshot before;
        std::string error;
        ASSERT_TRUE(load(vzFile(c.type, c.start, body), error)) << error;

        // The full expected image: old memory, then the body, then the pointer on top. With -1 the
        // last step is skipped, which leaves the body's bytes.
        std::vector<uint8_t> wanted = before.memory;
        for (std::size_t i = 0; i < c.size; ++i)
            wanted[(c.start + i) & 0xFFFF] = body[i];
        if (c.pointer >= 0) {
            wanted[0x78F9] = static_cast<uint8_t>(c.pointer & 0xFF);
            wanted[0x78FA] = static_cast<uint8_t>(c.pointer >> 8);
        }
        for (int address = 0; address < 65536; ++address)
            ASSERT_EQ(machine.memoryImage[address], wanted[address]) << "at 0x" << std::hex << address;
        if (c.type != TYPE_MACHINE_CODE) {
            EXPECT_TRUE(sameCpu(machine.cpu, before.processor)) << describeCpu(machine.cpu);
        }
    }
}

// The real program files from the archives, when they are at hand: every one loads whatever its
// magic says, with its body in memory from its start address on.
TEST_F(Loader, RealProgramFiles) {
    const std::filesystem::path folder = VZ_FIXTURE_DIR;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real VZ program files at " << folder.string()
                     << "; the folder is outside the repository";
    struct Case {
        const char* file;
        uint8_t type;
        uint16_t start;
        std::size_t body;
    };
    const Case cases[] = {
        {"basic_tone_generator.vz", TYPE_BASIC, 0x7AE9, 789},
        {"mc_memmap_7200.vz", TYPE_MACHINE_CODE, 0x7200, 162},
        {"mc_jumpcar.vz", TYPE_MACHINE_CODE, 0x7B00, 3045},
        {"variant_magic2020_tri_mad.vz", TYPE_MACHINE_CODE, 0x8000, 9155},
        {"variant_magic_VCF0_print64.vz", TYPE_MACHINE_CODE, 0xB000, 4272},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        powerOnForTest();
        const std::string path = (folder / c.file).string();
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // A file that cannot be opened gives no bytes and fails here, before they are indexed
        // below.
        ASSERT_EQ(bytes.size(), VZ_HEADER_SIZE + c.body);
        std::string error;
        ASSERT_TRUE(loadVzFile(machine, path, error)) << error;
        for (std::size_t i = 0; i < c.body; ++i)
            ASSERT_EQ(machine.memoryImage[c.start + i], bytes[VZ_HEADER_SIZE + i]) << "body byte " << i;
        // No mask is needed: the highest of these ends, 0xB000 + 4272, is 0xC0B0.
        EXPECT_EQ(machine.memoryImage[c.start + c.body], 0) << "nothing after the body";
        EXPECT_EQ(machine.cpu.PC, c.type == TYPE_MACHINE_CODE ? c.start : 0);
    }
}

} // namespace
