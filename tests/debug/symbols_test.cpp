/*
 * Checks the symbol table from text to lookup: parseSymbols fills a table from lines of several
 * forms or reports the first bad line, and the table then answers by name, by exact address or by
 * nearest label and offset. The last test goes through real files in a temporary directory,
 * finding the symbol file by the program's path and then loading it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "debug/symbols.h"

namespace {

TEST(Symbols, ReadsPasmoOutputAndPlainLists) {
    // Lines as pasmo -d / --alocal writes them, then the hand-written forms.
    const char* text = ".x\t\tEQU 08009H\n"
                       "00000000\tEQU 0800DH\n"
                       "print_line\tEQU 08008H\n"
                       "start\t\tEQU 08000H\r\n"
                       "\n"
                       "; a comment line\n"
                       "screen = 0x7000\n"
                       "latch: equ $6800   ; the output latch\n"
                       "count EQU 42\n"
                       "add = 0xADD\n" // spelt in hexadecimal digits, still a label
                       "top: EQU 0FFFFh\n";
    SymbolTable table;
    SymbolFileError error;
    ASSERT_TRUE(parseSymbols(text, table, error)) << error.line << ": " << error.message;
    // Eleven lines give eight symbols: besides the anonymous one, the blank line and the comment
    // line add nothing.
    EXPECT_EQ(table.size(), 8u); // pasmo's anonymous 00000000 left out
    EXPECT_EQ(table.valueOf("print_line"), 0x8008);
    EXPECT_EQ(table.valueOf(".x"), 0x8009);
    EXPECT_EQ(table.valueOf("screen"), 0x7000);
    EXPECT_EQ(table.valueOf("latch"), 0x6800);
    EXPECT_EQ(table.valueOf("count"), 42);
    EXPECT_EQ(table.valueOf("add"), 0xADD);
    EXPECT_EQ(table.valueOf("top"), 0xFFFF);
    EXPECT_FALSE(table.valueOf("00000000"));
    EXPECT_FALSE(table.valueOf("Start")); // names keep their case
}

// The order of the calls matters, as the table changes between the checks: until the last add,
// print_line is the highest label, so 0xFFFF is described from it.
TEST(Symbols, LooksUpAddressesAsNearestLabelAndOffset) {
    SymbolTable table;
    table.add("start", 0x8000);
    table.add("print_line", 0x8008);
    table.add("also_start", 0x8000); // a second name for an address: the first stays shown
    EXPECT_EQ(*table.nameAt(0x8000), "start");
    EXPECT_EQ(table.nameAt(0x8001), nullptr);
    EXPECT_EQ(table.describe(0x8008), "print_line");
    EXPECT_EQ(table.describe(0x800B), "print_line+0x03");
    EXPECT_EQ(table.describe(0x8007), "start+0x07");
    EXPECT_EQ(table.describe(0x7FFF), std::nullopt);
    EXPECT_EQ(table.describe(0x8200), std::nullopt);      // beyond the default reach of 0xFF
    EXPECT_EQ(table.describe(0x8107), "print_line+0xFF"); // the largest offset within it
    EXPECT_EQ(table.describe(0x8108), std::nullopt);
    // The second argument widens the reach: 0x8108 - 0x8008 = 0x100, just past the default. An
    // offset above 0xFF is written with four digits instead of two.
    EXPECT_EQ(table.describe(0x8108, 0x100), "print_line+0x0100");
    EXPECT_EQ(table.describe(0xFFFF, 0xFFFF), "print_line+0x7FF7");
    table.add("start", 0x9000); // redefined: moves
    // Moving start must also free its old address, where the second name now shows.
    EXPECT_EQ(*table.nameAt(0x8000), "also_start");
    EXPECT_EQ(*table.nameAt(0x9000), "start");
}

TEST(Symbols, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"a = 1\nb 2\n", 2, "expected '=' or EQU after 'b'"},
        {"a = 1\n\nb = zz\n", 3, "'zz' is not a number (0x1F, $1F, 1Fh or decimal)"},
        {"big = 0x10000\n", 1, "value of 'big' is above 0xFFFF"},
        {"= 5\n", 1, "expected a label name"},
        {"a EQU\n", 1, "expected '=' or EQU after 'a'"},
        {"a =\n", 1, "missing value of 'a'"},
    };
    for (const Case& c : cases) {
        SymbolTable table;
        SymbolFileError error;
        EXPECT_FALSE(parseSymbols(c.text, table, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
    EXPECT_EQ(describeSymbolFileError("game.sym", {3, "bad"}), "game.sym:3: bad");
}

TEST(Symbols, FindsAndLoadsTheFileBesideTheProgram) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "pelmo_symbols_beside";
    // A failed ASSERT leaves the test before the cleanup at its end, so files from an earlier run
    // may still be here and would break the first check, which expects no symbol file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string program = (dir / "game.vz").string();
    EXPECT_EQ(findSymbolFileBeside(program), std::nullopt);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next lookup.
    std::ofstream(dir / "game.lbl") << "a = 1\n";
    EXPECT_EQ(findSymbolFileBeside(program), (dir / "game.lbl").string());
    std::ofstream(dir / "game.sym") << "main\tEQU 07AE9H\n";
    ASSERT_EQ(findSymbolFileBeside(program), (dir / "game.sym").string()); // .sym before .lbl
    SymbolTable table;
    SymbolFileError error;
    ASSERT_TRUE(loadSymbolFile((dir / "game.sym").string(), table, error));
    EXPECT_EQ(table.valueOf("main"), 0x7AE9);
    EXPECT_FALSE(loadSymbolFile((dir / "missing.sym").string(), table, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.message, "cannot open the symbol file");
    std::filesystem::remove_all(dir);
}

} // namespace
