// Stored programs: the real files list and enter again byte for byte; damaged ones list as far as
// they are sound and say what is wrong; linked lines read back as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "basic/program_text.h"
#include "basic/stored_program.h"
#include "format/basic_program.h"

namespace {

constexpr uint16_t START = BASIC_PROGRAM_START;

std::vector<uint8_t> bodyOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() < 24 ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes.begin() + 24, bytes.end());
}

TEST(StoredProgram, RealProgramsListAndEnterAgainExactly) {
    const std::filesystem::path folder = FIXTURE_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real program files at " << folder;
    for (const char* name : {"basic_tone_generator.vz", "basic_hexutils.vz", "basic_musicwriter.vz"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> body = bodyOf(folder / name);
        const ProgramListing listing = listProgram(body, START);
        ASSERT_EQ(listing.damage, "");
        std::vector<uint8_t> program;
        ProgramTextProblem problem;
        ASSERT_TRUE(tokeniseProgram(listing.text, START, program, problem)) << problem.message;
        const StoredProgram stored = readStoredProgram(body, START);
        ASSERT_EQ(program.size(), stored.size);
        for (std::size_t i = 0; i < program.size(); ++i)
            ASSERT_EQ(program[i], body[i]) << "first difference at " << std::hex << START + i;
    }
}

// A program of lines "10 A", "20 B", "30 C" whose bytes the cases spoil.
std::vector<uint8_t> threeLines() {
    std::vector<uint8_t> program;
    ProgramTextProblem problem;
    EXPECT_TRUE(tokeniseProgram("10 A\n20 B\n30 C\n", START, program, problem));
    return program;
}

TEST(StoredProgram, DamageStopsTheListingWhereItStarts) {
    // Each line is 6 bytes: pointer, number, one letter, 0; the end marker is at offset 18.
    struct Case {
        const char* what;
        std::size_t offset; // of the spoiled word, or the size to cut the program to
        int value;          // the word written there; -1: cut the program instead
        std::size_t soundLines;
        const char* damage; // part of it
    };
    const Case cases[] = {
        {"a line pointing at itself", 6, START + 6, 1, "line 20's next-line pointer 7AEF points back"},
        {"a loop to the first line", 12, START, 2, "line 30's next-line pointer 7AE9 points back"},
        {"a pointer off the end", 0, 0xFFF0, 0, "line 10's next-line pointer FFF0 points beyond memory"},
        {"a pointer inside the next line", 0, START + 8, 0, "does not point past its end at 7AEF"},
        {"numbers going down", 8, 5, 1, "line 5 follows line 10: line numbers must rise"},
        {"a number above the highest", 14, 65535, 2, "a line number 65535 is above 65529"},
        {"no end marker", 19, -1, 3, "no end marker: memory ends after line 30"},
        {"a line cut short", 15, -1, 2, "memory ends inside a line's number"},
        {"a line without its 0", 17, -1, 2, "line 30 has no end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> program = threeLines();
        if (c.value < 0) {
            program.resize(c.offset);
        } else {
            program[c.offset] = static_cast<uint8_t>(c.value & 0xFF);
            program[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
        }
        const StoredProgram stored = readStoredProgram(program, START);
        EXPECT_EQ(stored.lines.size(), c.soundLines);
        EXPECT_NE(stored.damage.find(c.damage), std::string::npos) << stored.damage;
        const ProgramListing listing = listProgram(program, START);
        EXPECT_EQ(std::count(listing.text.begin(), listing.text.end(), '\n'),
                  static_cast<long>(c.soundLines));
    }
}

// Whatever the bytes, reading ends, and what it finds sound is linked back into the same bytes.
TEST(StoredProgram, AnyBytesReadToAnEndAndTheSoundPartLinksBack) {
    std::mt19937 random(3535);
    for (int round = 0; round < 3000; ++round) {
        std::map<uint16_t, std::vector<uint8_t>> lines;
        const int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < count; ++i) {
            std::vector<uint8_t> bytes(std::uniform_int_distribution<int>(0, 20)(random));
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(random));
            lines[static_cast<uint16_t>(
                std::uniform_int_distribution<int>(0, BASIC_HIGHEST_LINE_NUMBER)(random))] = bytes;
        }
        std::vector<uint8_t> program = linkProgram(lines, START);
        const StoredProgram whole = readStoredProgram(program, START);
        ASSERT_EQ(whole.damage, "");
        ASSERT_EQ(whole.lines.size(), lines.size());
        ASSERT_EQ(whole.size, program.size());
        // Spoil a few bytes: the reading still ends, and its sound lines are those linked.
        for (int spoil = std::uniform_int_distribution<int>(1, 3)(random); spoil > 0 && !program.empty();
             --spoil)
            program[random() % program.size()] = static_cast<uint8_t>(random());
        if (random() % 4 == 0) program.resize(random() % (program.size() + 1));
        const StoredProgram spoiled = readStoredProgram(program, START);
        std::map<uint16_t, std::vector<uint8_t>> sound;
        for (const StoredLine& line : spoiled.lines)
            sound[line.number] = line.bytes;
        const std::vector<uint8_t> relinked = linkProgram(sound, START);
        ASSERT_TRUE(std::equal(relinked.begin(), relinked.end() - 2, program.begin()));
    }
}

TEST(ProgramText, EntersLinesAsTypedAndNamesWhatItCannot) {
    std::vector<uint8_t> program;
    ProgramTextProblem problem;
    // Out of order, a line typed again, a line deleted, blank lines and CR LF line ends.
    ASSERT_TRUE(tokeniseProgram("30 C\r\n\n10 A\n  \n20 X\n20 B\n40 D\n40\n", START, program, problem));
    EXPECT_EQ(listProgram(program, START).text, "10 A\n20 B\n30 C\n");

    struct Case {
        const char* text;
        std::size_t line;
        uint32_t column;
        const char* message; // part of it
    };
    const Case cases[] = {
        {"10 A\n  PRINT\n", 2, 3, "starts with its line number"},
        {"10 A\n\n20 B\n99999 C", 4, 1, "a line number is at most 65529"},
        {"10 PRINT \"\x80\"", 1, 11, "the byte 0x80 is no VZ character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> untouched = {1, 2, 3};
        EXPECT_FALSE(tokeniseProgram(c.text, START, untouched, problem));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.column, c.column);
        EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
        EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));
    }
    // Lines that would run past the top of memory.
    std::string huge;
    for (int line = 1; line <= 700; ++line)
        huge += std::to_string(line) + " REM" + std::string(100, 'X') + "\n";
    EXPECT_FALSE(tokeniseProgram(huge, START, program, problem));
    EXPECT_EQ(problem.message, "the program does not fit in memory");
}

} // namespace
