// The open ROM's LOAD and SAVE, driven through the machine's cassette: LOAD reads a record that
// the tape library encodes (at the VZ ROM's speed, slower and faster, at two sample rates), SAVE's
// output decodes with the tape library's reader into the record that was saved, at the VZ ROM's
// speed.
#include "rom_session.h"

#include "core/cpu.h"
#include "machine/address_space.h"
#include "machine/keyboard.h"
#include "machine/vz_machine.h"
#include "tape/byte_samples.h"
#include "tape/damage.h"
#include "tape/encoder.h"
#include "tape/reader.h"
#include "tape/record_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint16_t PROGRAM_START = 0x8000;
constexpr uint16_t BASIC_END_POINTER = 0x78F9;

CassettePlayer player; // what the machine hears: 1 while the signal is above its centre

std::vector<uint8_t> greetingProgram() {
    std::ifstream in(PROGRAM_DIR "/greeting.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

tape::TapeRecord greetingRecord(uint8_t type) {
    tape::TapeRecord record;
    record.type = type;
    record.name = "GREETING";
    record.start = PROGRAM_START;
    record.data = greetingProgram();
    return record;
}

// Starts playing the record now, after a tenth of a second of silence (hiss when leadInNoise
// is above 0), its cycles speed times as fast as the VZ ROM writes them, damaged as a real
// recording may be.
void playRecord(const tape::TapeBytes& bytes, double sampleRate, double speed,
                const tape::TapeDamage& damage = {}, double leadInNoise = 0) {
    tape::SignalTiming timing = tape::vzTiming(sampleRate);
    timing.shortCycle /= speed;
    timing.longCycle /= speed;
    timing.pause /= speed;
    tape::Signal signal;
    tape::appendSilence(signal, sampleRate / 10);
    tape::addNoise(signal.samples, leadInNoise, 7);
    tape::appendRecord(signal, bytes, timing);
    tape::appendClosingEdge(signal, timing);
    player.levels.clear();
    for (float sample : tape::applyDamage(signal.samples, sampleRate, damage).samples)
        player.levels.push_back(sample > 0 ? 1 : 0);
    player.sampleRate = static_cast<int32_t>(sampleRate);
    startCassette(player, machineTime(machine));
    machine.host.cassetteIn = &player;
}

// Frames that the record lasts on tape, and a second to spare.
int framesToPlay() {
    return static_cast<int>(player.levels.size() * FRAMES_PER_SECOND / player.sampleRate) + FRAMES_PER_SECOND;
}

struct LoadCase {
    const char* name;
    uint8_t type;
    double sampleRate;
    double speed;
    bool started; // the greeting ran, which prints its line in row 12
    tape::TapeDamage damage = {};
    double leadInNoise = 0;
};

tape::TapeDamage wavering() {
    tape::TapeDamage damage;
    damage.wobble = 0.03;
    damage.wobbleHz = 0.7;
    return damage;
}

tape::TapeDamage worn() {
    tape::TapeDamage damage;
    damage.lowPassHz = 2500;
    damage.inverted = true;
    damage.gain = 0.4;
    damage.offset = 0.1;
    return damage;
}

TEST(OpenRomTape, LoadReadsARecordAtTheSpeedOfItsLeader) {
    const LoadCase cases[] = {
        {"machine code at 22050 Hz", tape::TYPE_MACHINE_CODE, 22050, 1.0, true},
        {"machine code at 44100 Hz", tape::TYPE_MACHINE_CODE, 44100, 1.0, true},
        {"a tape 12 % slow", tape::TYPE_MACHINE_CODE, 22050, 0.88, true},
        {"a tape 12 % fast", tape::TYPE_MACHINE_CODE, 22050, 1.12, true},
        {"half again as fast, as vzwav writes", tape::TYPE_MACHINE_CODE, 44100, 1.53, true},
        {"speed wavering by 3 %", tape::TYPE_MACHINE_CODE, 44100, 1.0, true, wavering()},
        {"low-passed, inverted, quiet and off centre", tape::TYPE_MACHINE_CODE, 44100, 1.0, true, worn()},
        {"hiss before the leader", tape::TYPE_MACHINE_CODE, 44100, 1.0, true, {}, 0.05},
        {"BASIC only put in memory", tape::TYPE_BASIC, 22050, 1.0, false},
        {"data only put in memory", 0x41, 22050, 1.0, false},
    };
    for (const LoadCase& c : cases) {
        bootOpenRom();
        typeText("CLS\nLOAD\n");
        playRecord(tape::recordBytes(greetingRecord(c.type)), c.sampleRate, c.speed, c.damage, c.leadInNoise);
        EXPECT_EQ(screenRow(1), "WAITING") << c.name;
        runFrames(framesToPlay());
        EXPECT_EQ(screenRow(2), "GREETING") << c.name << "\n" << screenText();
        EXPECT_EQ(screenRow(3), "LOADED GREETING") << c.name << "\n" << screenText();
        const std::vector<uint8_t> program = greetingProgram();
        EXPECT_TRUE(std::equal(program.begin(), program.end(), machine.memoryImage + PROGRAM_START))
            << c.name;
        EXPECT_EQ(screenRow(12), c.started ? "HELLO FROM A VZ FILE" : "") << c.name;
        const uint16_t basicEnd = static_cast<uint16_t>(machine.memoryImage[BASIC_END_POINTER] |
                                                        machine.memoryImage[BASIC_END_POINTER + 1] << 8);
        EXPECT_EQ(basicEnd, c.type == tape::TYPE_BASIC ? PROGRAM_START + program.size() : 0x7AEB) << c.name;
    }
}

// Control codes in a tape's name (0x1F clears the screen, 0x0D ends a line) and codes from 0x7F
// show as "?" in the LOADED line as in the loading line, and act on nothing.
TEST(OpenRomTape, LoadedShowsTheNameAsTheLoadingLineDoes) {
    bootOpenRom();
    typeText("CLS\nLOAD\n");
    tape::TapeRecord record = greetingRecord(0x41);
    record.name = "A\x1F"
                  "B\x0D"
                  "C\x7F";
    playRecord(tape::recordBytes(record), 22050, 1.0);
    runFrames(framesToPlay());
    EXPECT_EQ(withoutCursor(screenText()), ">LOAD\nWAITING\nA?B?C?\nLOADED A?B?C?\n>\n");
}

TEST(OpenRomTape, LoadRefusesABadChecksum) {
    bootOpenRom();
    typeText("CLS\nLOAD\n");
    tape::TapeBytes bytes = tape::recordBytes(greetingRecord(tape::TYPE_MACHINE_CODE));
    bytes.bytes[bytes.bytes.size() - tape::TRAILER_COUNT - 2] ^= 0x01; // the checksum's low byte
    playRecord(bytes, 22050, 1.0);
    runFrames(framesToPlay());
    EXPECT_EQ(withoutCursor(screenText()), ">LOAD\nWAITING\nGREETING\nCHECKSUM ERROR\n>\n");
}

// With no tape the loader waits; a key, once the RETURN of the command is up, breaks off.
TEST(OpenRomTape, AKeyBreaksOffAWaitingLoad) {
    bootOpenRom();
    typeText("CLS\nLOAD\n");
    runFrames(100);
    EXPECT_EQ(screenText(), ">LOAD\nWAITING\n");
    typeText(" ");
    EXPECT_EQ(withoutCursor(screenText()), ">LOAD\nWAITING\nBREAK\n>\n");
}

// A signal that never leaves a gap keeps the loader busy in its cycles; a key held for three
// frames (60 ms) breaks it off all the same, whatever plays.
TEST(OpenRomTape, AKeyBreaksOffALoadWhateverPlays) {
    constexpr double RATE = 22050;
    tape::TapeBytes endlessLeader; // the leader only: its sync bytes never come
    endlessLeader.bytes.assign(20000, tape::LEADER_BYTE);
    endlessLeader.pauseBefore = endlessLeader.bytes.size();
    tape::Signal leader;
    tape::appendRecord(leader, endlessLeader, tape::vzTiming(RATE));
    std::vector<float> hiss(static_cast<std::size_t>(RATE * 20));
    tape::addNoise(hiss, 0.3, 11);
    std::vector<float> tone;
    for (int i = 0; i < RATE * 20; ++i)
        tone.push_back(i / 11 % 2 ? 1.0F : -1.0F); // 1002 Hz
    struct Case {
        const char* name;
        const std::vector<float>& samples;
    };
    const Case cases[] = {{"a leader without end", leader.samples}, {"hiss", hiss}, {"a 1 kHz tone", tone}};
    for (const Case& c : cases) {
        bootOpenRom();
        typeText("CLS\nLOAD\n");
        player.levels.clear();
        for (float sample : c.samples)
            player.levels.push_back(sample > 0 ? 1 : 0);
        player.sampleRate = static_cast<int32_t>(RATE);
        startCassette(player, machineTime(machine));
        machine.host.cassetteIn = &player;
        runFrames(100);
        EXPECT_EQ(screenText(), ">LOAD\nWAITING\n") << c.name;
        typeText(" ");
        EXPECT_EQ(withoutCursor(screenText()), ">LOAD\nWAITING\nBREAK\n>\n") << c.name;
        machine.host.cassetteIn = nullptr;
    }
}

// The cassette output of a run, as the host receives it.
std::vector<float> recorded;
void recordSamples(void*, const uint8_t* samples, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        recorded.push_back(tape::unsignedSampleValue(samples[i]));
}

TEST(OpenRomTape, SaveWritesAMachineCodeRecordOfTheMemory) {
    bootOpenRom();
    const std::vector<uint8_t> program = greetingProgram();
    std::copy(program.begin(), program.end(), machine.memoryImage + PROGRAM_START);
    recorded.clear();
    machine.host.cassetteSamples = recordSamples;
    char end[8];
    std::snprintf(end, sizeof end, "%04X", static_cast<unsigned>(PROGRAM_START + program.size()));
    const std::string line = std::string("SAVE 8000 ") + end + " GREETING";
    typeText("CLS\n" + line + "  \n");
    runFrames(10 * FRAMES_PER_SECOND);
    EXPECT_EQ(withoutCursor(screenText()), ">" + line + "\nSAVING GREETING\n>\n");

    const std::vector<tape::FoundRecord> found = tape::readRecording(recorded, CASSETTE_OUT_SAMPLE_RATE, 1);
    ASSERT_EQ(found.size(), 1u);
    const tape::DecodedRecord& decoded = found[0].decoded;
    EXPECT_EQ(decoded.fault, tape::RecordFault::None);
    EXPECT_EQ(decoded.record.type, tape::TYPE_MACHINE_CODE);
    EXPECT_EQ(decoded.record.name, "GREETING");
    EXPECT_EQ(decoded.record.start, PROGRAM_START);
    EXPECT_EQ(decoded.record.data, program);
    const double vzCell = tape::BIT_CELL_US * CASSETTE_OUT_SAMPLE_RATE / 1e6;
    EXPECT_NEAR(decoded.cellLength, vzCell, vzCell * 0.02)
        << "the bit cell, in samples, against the VZ ROM's";
    EXPECT_EQ(machine.outputLatch & 0x06, 0) << "the cassette output left at rest";
}

// Addresses must be hexadecimal, END above START; a name is cut to the 17 characters a VZ keeps.
TEST(OpenRomTape, TapeCommandLines) {
    const LineCase cases[] = {
        {"SAVE", "?SAVE: START IS 1-4 HEX DIGITS\n"},
        {"SAVE 80000 8100 X", "?SAVE: START IS 1-4 HEX DIGITS\n"},
        {"SAVE 80G0 8100 X", "?SAVE: START IS 1-4 HEX DIGITS\n"},
        {"SAVE 8000", "?SAVE: END IS 1-4 HEX DIGITS\n"},
        {"SAVE 8000 80G0 X", "?SAVE: END IS 1-4 HEX DIGITS\n"},
        {"SAVE 8000 8100X", "?SAVE: END IS 1-4 HEX DIGITS\n"},
        {"SAVE 8000 8000 X", "?SAVE: END MUST BE ABOVE START\n"},
        {"SAVE 8000 7FFF X", "?SAVE: END MUST BE ABOVE START\n"},
        {"LOAD X", "?\n"},
        {"SAVE 0 1 ABCDEFGHIJKLMNOPQRSTU", "SAVING ABCDEFGHIJKLMNOPQ\n"},
        {"SAVE 0 1", "SAVING\n"},
    };
    for (const LineCase& c : cases) {
        bootOpenRom();
        typeText(std::string("CLS\n") + c.typed + "\n");
        // A refused line is answered at once; a SAVE takes its leader and record first.
        if (c.answer[0] != '?') runFrames(6 * FRAMES_PER_SECOND);
        EXPECT_EQ(withoutCursor(screenText()), std::string(">") + c.typed + "\n" + c.answer + ">\n")
            << c.typed;
    }
}

} // namespace
