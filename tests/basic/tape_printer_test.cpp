// The cassette and printer statements on a plain 64 KB memory: CSAVE's record, its signal as the
// BASIC writes it over many slices, read back by the tape tools' reader; CLOAD, CRUN and VERIFY
// on recordings of records; COPY's lines.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "basic/basic_ram.h"
#include "basic/interpreter.h"
#include "machine/machine_clock.h"
#include "tape/encoder.h"
#ifdef DATASIFT_PATH
#include "tool_run.h"
#endif
#include "tape/reader.h"
#include "tape/record_bytes.h"

namespace {

static_assert(BASIC_CLOCK_RATE == T_STATES_PER_SECOND, "the BASIC's tape timing runs on the machine's clock");

constexpr int32_t FRAME_CYCLES = 71600;
// Frames a case may run before it counts as hung: a record of a few hundred bytes takes some
// ten seconds of tape.
constexpr int MOST_FRAMES = 5000;
constexpr int SAMPLE_RATE = 22050;

struct Level {
    int64_t time; // T-states since the start
    bool high;
};

struct TapeBasic {
    std::array<uint8_t, 65536> memory{};
    std::string screen;
    BasicMachine machine;
    BasicRecord record;
    int64_t cycles = 0; // at the start of the slice being run
    std::vector<Level> levels;
    int slices = 0;
    std::string printed;           // a carriage return as '\n'
    std::vector<uint16_t> started; // where machine code was started
    std::vector<float> tapeIn;     // the recording the cassette input plays, from T-state tapeStart on
    int64_t tapeStart = 0;

    TapeBasic() {
        memory[MEMORY_TOP_POINTER] = 0xFF;
        memory[MEMORY_TOP_POINTER + 1] = 0xFF;
        machine.context = this;
        machine.read = [](void* self, uint16_t address) {
            return static_cast<TapeBasic*>(self)->memory[address];
        };
        machine.write = [](void* self, uint16_t address, uint8_t value) {
            static_cast<TapeBasic*>(self)->memory[address] = value;
        };
        machine.print = [](void* context, uint8_t c) {
            TapeBasic& self = *static_cast<TapeBasic*>(context);
            self.screen += c == 13 ? '\n' : static_cast<char>(c);
            self.memory[CURSOR_COLUMN] =
                c == 13 || c == 31 ? 0 : static_cast<uint8_t>((self.memory[CURSOR_COLUMN] + 1) % 32);
        };
        machine.cassetteOut = [](void* context, bool high, int32_t atCycle) {
            TapeBasic& self = *static_cast<TapeBasic*>(context);
            self.levels.push_back({self.cycles + atCycle, high});
        };
        machine.cassetteIn = [](void* context, int32_t atCycle) {
            const TapeBasic& self = *static_cast<TapeBasic*>(context);
            const int64_t at = (self.cycles + atCycle - self.tapeStart) * SAMPLE_RATE / BASIC_CLOCK_RATE;
            return at >= 0 && at < static_cast<int64_t>(self.tapeIn.size()) && self.tapeIn[at] > 0;
        };
        machine.startMachineCode = [](void* context, uint16_t address) {
            static_cast<TapeBasic*>(context)->started.push_back(address);
        };
        machine.printerOut = [](void* context, uint8_t c) {
            static_cast<TapeBasic*>(context)->printed += c == 13 ? '\n' : static_cast<char>(c);
        };
        startBasic(machine, record);
    }

    void play(std::vector<float> samples) {
        tapeIn = std::move(samples);
        tapeStart = cycles;
    }

    std::string type(const std::string& line) {
        screen.clear();
        memory[CURSOR_COLUMN] = 0;
        enterBasicLine(machine, record, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
        for (int frame = 0; frame < MOST_FRAMES && record.phase == BasicPhase::RUNNING; ++frame) {
            cycles += runBasic(machine, record, FRAME_CYCLES);
            ++slices;
        }
        EXPECT_NE(record.phase, BasicPhase::RUNNING) << line << " still runs";
        return screen;
    }

    std::vector<uint8_t> program() const {
        const uint16_t end =
            static_cast<uint16_t>(memory[VARIABLES_START_POINTER] | memory[VARIABLES_START_POINTER + 1] << 8);
        return {memory.begin() + BASIC_PROGRAM_START, memory.begin() + end};
    }

    // The cassette output as samples, a second of silence on either side.
    std::vector<float> samples() const {
        std::vector<float> out;
        if (levels.empty()) return out;
        const double perSample = static_cast<double>(BASIC_CLOCK_RATE) / SAMPLE_RATE;
        const int64_t end = levels.back().time + BASIC_CLOCK_RATE;
        std::size_t next = 0;
        bool high = false;
        for (int64_t i = 0;; ++i) {
            const double at = static_cast<double>(levels.front().time - BASIC_CLOCK_RATE) +
                              (static_cast<double>(i) + 0.5) * perSample;
            if (at >= static_cast<double>(end)) break;
            while (next < levels.size() && static_cast<double>(levels[next].time) <= at)
                high = levels[next++].high;
            out.push_back(high ? 0.8f : -0.8f);
        }
        return out;
    }
};

// The record of what CSAVE wrote, read as vztape reads a recording.
void expectRecord(const TapeBasic& basic, const std::string& name, const std::string& label) {
    const std::vector<tape::FoundRecord> found = tape::readRecording(basic.samples(), SAMPLE_RATE, 1);
    ASSERT_EQ(found.size(), 1u) << label;
    const tape::DecodedRecord& decoded = found[0].decoded;
    EXPECT_EQ(decoded.fault, tape::RecordFault::None) << label;
    EXPECT_EQ(decoded.record.type, TYPE_BASIC) << label;
    EXPECT_EQ(decoded.record.name, name) << label;
    EXPECT_EQ(decoded.record.start, BASIC_PROGRAM_START) << label;
    EXPECT_EQ(decoded.record.data, basic.program()) << label;
}

TEST(Tape, CsaveWritesTheProgramAsABasicRecordInTheRomsTiming) {
    TapeBasic basic;
    basic.type("10 PRINT \"HELLO\"");
    basic.type("20 GOTO 10");
    const std::string shown = basic.type("CSAVE \"HELLO\"");
    EXPECT_EQ(shown, "READY\n>");
    EXPECT_GT(basic.slices, 100) << "a record takes seconds; the statement goes on across slices";
    expectRecord(basic, "HELLO", "two lines");

    // The first byte, 0x80: a 1 (three short cycles) and seven 0s (a short and a long cycle each);
    // each level lasts its half cycle.
    std::vector<int64_t> halves;
    for (std::size_t i = 1; i < basic.levels.size() && halves.size() < 6 + 7 * 4; ++i)
        halves.push_back(basic.levels[i].time - basic.levels[i - 1].time);
    std::vector<int64_t> wanted(6, 992);
    for (int bit = 0; bit < 7; ++bit)
        wanted.insert(wanted.end(), {992, 992, 1987, 1987});
    EXPECT_EQ(halves, wanted);
    EXPECT_TRUE(basic.levels.front().high);
    EXPECT_FALSE(basic.levels.back().high) << "the output ends low";
}

// A name longer than the format's is cut; a number is no name; an empty program is a record too.
TEST(Tape, CsaveNamesAndItsErrors) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* name; // the record's, or nullptr for none
    };
    const Case cases[] = {
        {"CSAVE \"ABCDEFGHIJKLMNOPQRSTU\"", "READY\n>", "ABCDEFGHIJKLMNOPQ"},
        {"CSAVE \"\"", "READY\n>", ""},
        {"CSAVE 5", "?TM ERROR\nREADY\n>", nullptr},
        {"CSAVE", "?SN ERROR\nREADY\n>", nullptr},
    };
    for (const Case& c : cases) {
        TapeBasic basic;
        EXPECT_EQ(basic.type(c.typed), c.shown) << c.typed;
        if (c.name == nullptr) {
            EXPECT_TRUE(basic.levels.empty()) << c.typed;
        } else {
            expectRecord(basic, c.name, c.typed);
        }
    }
}

// Any program's bytes come back from the tape as they are, over seeded programs of random lines.
TEST(Tape, CsaveOfAnyProgramReadsBack) {
    std::mt19937 random(35);
    for (int program = 0; program < 3; ++program) {
        TapeBasic basic;
        const int lines = 1 + static_cast<int>(random() % 8);
        for (int line = 1; line <= lines; ++line) {
            std::string text = std::to_string(line * 10) + " PRINT \"";
            const int length = static_cast<int>(random() % 40);
            for (int i = 0; i < length; ++i) {
                char printable = '"';
                while (printable == '"')
                    printable = static_cast<char>(' ' + random() % 95);
                text += printable;
            }
            basic.type(text + "\"");
        }
        basic.type("CSAVE \"P" + std::to_string(program) + "\"");
        expectRecord(basic, "P" + std::to_string(program), "program " + std::to_string(program));
    }
}

// The program of lines typed into a BASIC of its own.
std::vector<uint8_t> programOf(const std::vector<std::string>& lines) {
    TapeBasic basic;
    for (const std::string& line : lines)
        basic.type(line);
    return basic.program();
}

// Records one after the other as the VZ ROM writes them (speed 1; above 1 a tape that runs fast),
// half a second of silence around each.
std::vector<float> recording(const std::vector<tape::TapeBytes>& records, double speed = 1) {
    tape::Signal signal;
    tape::SignalTiming timing = tape::vzTiming(SAMPLE_RATE);
    timing.shortCycle /= speed;
    timing.longCycle /= speed;
    timing.pause /= speed;
    appendSilence(signal, SAMPLE_RATE / 2);
    for (const tape::TapeBytes& bytes : records) {
        appendRecord(signal, bytes, timing);
        appendClosingEdge(signal, timing);
        appendSilence(signal, SAMPLE_RATE / 2);
    }
    return takeSamples(signal);
}

tape::TapeBytes basicRecord(const std::string& name, const std::vector<uint8_t>& program) {
    return tape::recordBytes({TYPE_BASIC, name, BASIC_PROGRAM_START, program});
}

// What CSAVE wrote, CLOAD reads back into another BASIC, and the program is there to run.
TEST(Tape, CloadReadsWhatCsaveWrote) {
    TapeBasic saver;
    saver.type("10 PRINT \"SAVED\";1+1");
    saver.type("20 END");
    saver.type("CSAVE \"TWO\"");
    TapeBasic loader;
    loader.type("10 REM ANOTHER PROGRAM, LONGER THAN THE ONE TO COME");
    loader.play(saver.samples());
    EXPECT_EQ(loader.type("CLOAD"), "WAITING\nLOADED TWO\nREADY\n>");
    EXPECT_EQ(loader.program(), saver.program());
    EXPECT_EQ(loader.type("RUN"), "SAVED 2 \nREADY\n>");
}

// Each reading statement on a tape of several records: the name picks one, CRUN runs it, VERIFY
// compares it with the program in memory, a bad checksum is told.
TEST(Tape, TheReadingStatementsOnATapeOfRecords) {
    const std::vector<uint8_t> first = programOf({"10 PRINT \"FIRST\""});
    const std::vector<uint8_t> second = programOf({"10 PRINT \"SECOND\"", "20 PRINT 3*4"});
    tape::TapeBytes damaged = basicRecord("BAD", second);
    damaged.bytes[damaged.bytes.size() - TRAILER_COUNT - 1] ^= 0x01; // the checksum's high byte
    const tape::TapeBytes machineCode = tape::recordBytes({TYPE_MACHINE_CODE, "SECOND", 0x9000, {0xC9}});
    const std::vector<float> tape =
        recording({basicRecord("FIRST", first), machineCode, basicRecord("SECOND", second), damaged,
                   basicRecord("RUN", second)});
    struct Case {
        std::vector<uint8_t> inMemory; // before the statement
        const char* typed;
        const char* shown;
        std::vector<uint8_t> afterwards;
    };
    const Case cases[] = {
        {{}, "CLOAD", "WAITING\nLOADED FIRST\nREADY\n>", first},
        // A machine-code record of the name is passed by: CLOAD takes BASIC.
        {{}, "CLOAD \"SECOND\"", "WAITING\nLOADED SECOND\nREADY\n>", second},
        {{}, "CRUN \"RUN\"", "WAITING\nLOADED RUN\nSECOND\n 12 \nREADY\n>", second},
        {first, "VERIFY \"FIRST\"", "WAITING\nREADY\n>", first},
        {second, "VERIFY \"FIRST\"", "WAITING\nVERIFY ERROR\nREADY\n>", second},
        {{}, "CLOAD \"BAD\"", "WAITING\nCHECKSUM ERROR\nREADY\n>", {}},
        {{}, "CLOAD 1", "?TM ERROR\nREADY\n>", {}},
    };
    for (const Case& c : cases) {
        TapeBasic basic;
        if (!c.inMemory.empty()) {
            std::copy(c.inMemory.begin(), c.inMemory.end(), basic.memory.begin() + BASIC_PROGRAM_START);
            basic.type("CLEAR 50"); // the end pointer from the lines in memory
        }
        basic.play(tape);
        EXPECT_EQ(basic.type(c.typed), c.shown) << c.typed;
        if (!c.afterwards.empty()) {
            EXPECT_EQ(basic.program(), c.afterwards) << c.typed;
        }
    }
}

// A tape that runs a little fast or slow, as real decks do, reads all the same.
TEST(Tape, CloadReadsATapeOffSpeed) {
    const std::vector<uint8_t> program = programOf({"10 FOR I=1 TO 10:PRINT I:NEXT", "20 PRINT \"DONE\""});
    for (const double speed : {0.85, 0.95, 1.05, 1.15}) {
        TapeBasic basic;
        basic.play(recording({basicRecord("SPEED", program)}, speed));
        EXPECT_EQ(basic.type("CLOAD \"SPEED\""), "WAITING\nLOADED SPEED\nREADY\n>") << "speed " << speed;
        EXPECT_EQ(basic.program(), program) << "speed " << speed;
    }
}

// COPY prints the text screen, each row without its trailing spaces: the characters as they read,
// the inverse ones as the same characters, the block graphics as their codes.
TEST(Printer, CopyPrintsTheScreen) {
    TapeBasic basic;
    std::fill(basic.memory.begin() + 0x7000, basic.memory.begin() + 0x7200, 0x20);
    const uint8_t row0[] = {0x12, 0x05, 0x01, 0x04, 0x19, 0x20, 0x32, 0x1E}; // READY 2 and the up arrow
    const uint8_t row1[] = {0x3E, 0x43, 0x60};                               // > inverse C, the cursor
    std::copy(std::begin(row0), std::end(row0), basic.memory.begin() + 0x7000);
    std::copy(std::begin(row1), std::end(row1), basic.memory.begin() + 0x7020);
    basic.memory[0x7040 + 31] = 0x8F;
    EXPECT_EQ(basic.type("COPY"), "READY\n>");
    EXPECT_EQ(basic.printed, "READY 2^\n>C\n" + std::string(31, ' ') + "\x8F\n" + std::string(13, '\n'));
    basic.printed.clear();
    EXPECT_EQ(basic.type("LPRINT \"A\";:COPY"), "READY\n>");
    EXPECT_EQ(basic.printed.substr(0, 8), "A\nREADY ") << "a line begun is ended first";
}

// PRINT# writes its items as text in a data record, INPUT# reads them back into variables (items
// beyond them are left); a record with too few items for the variables is ?OD.
TEST(Tape, PrintAndInputDataRecords) {
    TapeBasic writer;
    writer.type("10 A=12.5:B$=\"HELLO, WORLD\":C%=-3");
    writer.type("20 PRINT#\"DATA\",A,B$;C%");
    EXPECT_EQ(writer.type("RUN"), "READY\n>");
    EXPECT_GT(writer.slices, 100);
    const std::vector<tape::FoundRecord> found = tape::readRecording(writer.samples(), SAMPLE_RATE, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].decoded.fault, tape::RecordFault::None);
    EXPECT_EQ(found[0].decoded.record.type, TYPE_DATA);
    EXPECT_EQ(found[0].decoded.record.name, "DATA");
    const std::string text = " 12.5,\"HELLO, WORLD\",-3\r";
    EXPECT_EQ(found[0].decoded.record.data, std::vector<uint8_t>(text.begin(), text.end()));

    struct Case {
        const char* program;
        const char* shown;
    };
    const Case cases[] = {
        {"10 INPUT#\"DATA\",X,Y$,Z:PRINT X;Y$;Z", " 12.5 HELLO, WORLD-3 \nREADY\n>"},
        {"10 INPUT#\"DATA\",X:PRINT X", " 12.5 \nREADY\n>"},
        {"10 INPUT#\"DATA\",X,Y$,Z,W", "?OD ERROR IN 10\nREADY\n>"},
        {"10 INPUT#\"DATA\",X,Y,Z", "?TM ERROR IN 10\nREADY\n>"},
    };
    for (const Case& c : cases) {
        TapeBasic reader;
        reader.type(c.program);
        reader.play(writer.samples());
        EXPECT_EQ(reader.type("RUN"), c.shown) << c.program;
    }
}

// CRUN of a machine-code record loads it and starts it at its start address.
TEST(Tape, CrunStartsAMachineCodeRecord) {
    TapeBasic basic;
    basic.play(recording({tape::recordBytes({TYPE_MACHINE_CODE, "GAME", 0x9000, {0x3E, 0x01, 0xC9}})}));
    EXPECT_EQ(basic.type("CRUN \"GAME\""), "WAITING\nLOADED GAME\nREADY\n>");
    EXPECT_EQ(basic.started, std::vector<uint16_t>{0x9000});
    EXPECT_EQ(basic.memory[0x9000], 0x3E);
    EXPECT_EQ(basic.memory[0x9002], 0xC9);
}

// A cassette statement broken off is not taken up again by the next one typed at the same place.
TEST(Tape, ABrokenOffCloadStartsAfresh) {
    TapeBasic basic;
    const std::string line = "CLOAD \"A\"";
    enterBasicLine(basic.machine, basic.record, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
    for (int frame = 0; frame < 5; ++frame)
        basic.cycles += runBasic(basic.machine, basic.record, 71600);
    breakBasic(basic.machine, basic.record);
    basic.play(recording({basicRecord("B", programOf({"10 END"}))}));
    EXPECT_EQ(basic.type("CLOAD"), "WAITING\nLOADED B\nREADY\n>");
}

#ifdef DATASIFT_PATH
// datasift, which decodes exactly as the first tape tools did, reads CSAVE's record into the
// program file it came from.
TEST(Tape, DatasiftReadsWhatCsaveWrote) {
    TapeBasic basic;
    basic.type("10 PRINT \"READ BY DATASIFT\"");
    basic.type("20 GOTO 10");
    basic.type("CSAVE \"SIFTED\"");
    ScratchFolder scratch;
    std::vector<uint8_t> pcm;
    for (const float sample : basic.samples())
        pcm.push_back(sample > 0 ? 228 : 28);
    putFile(scratch.path / "tape.pcm", pcm);
    const ToolRun run = runTool(DATASIFT_PATH, scratch.path, {"tape.pcm"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.errors;
    std::vector<uint8_t> wanted = {'V', 'Z', 'F', 'O', 'S', 'I', 'F', 'T', 'E', 'D'};
    wanted.resize(4 + VZ_NAME_SIZE, 0);
    wanted.insert(wanted.end(), {TYPE_BASIC, BASIC_PROGRAM_START & 0xFF, BASIC_PROGRAM_START >> 8});
    const std::vector<uint8_t> program = basic.program();
    wanted.insert(wanted.end(), program.begin(), program.end());
    EXPECT_EQ(fileBytes(scratch.path / "tape.VZ"), wanted) << run.out;
}
#endif

} // namespace
