/*
 * Feeds condition texts to parseExpression and checks either the value they evaluate to or the
 * column and message of the refusal. Symbols are passed in while parsing, whereas registers and
 * memory are passed in only at evaluate. The tables of cases share one prepared machine state, and
 * the later tests cover the limits on size and nesting and the shifting of columns.
 */
#include <gtest/gtest.h>

#include <array>

#include "debug/expression.h"
#include "debug/symbols.h"

namespace {

struct Fixture {
    CpuState cpu{};
    std::array<uint8_t, 65536> memory{};
    SymbolTable symbols;
    Fixture() {
        // AF = 0x1244 makes A 0x12 and F 0x44, and BC = 0x0203 makes B 2 and C 3. The expected
        // values in the cases rest on these halves.
        cpu.AF = 0x1244, cpu.BC = 0x0203, cpu.DE = 0x0405, cpu.HL = 0x7000;
        cpu.IX = 0x7100, cpu.IY = 0x7200, cpu.SP = 0xF000, cpu.PC = 0x8000, cpu.HL2 = 0xBEEF;
        // Each byte serves one form of address: 0x7000 is (HL), 0x7105 is (IX+5), 0x6FFF is (HL-1)
        // and 0x9001 is (buffer+1).
        memory[0x7000] = 0x20, memory[0x7105] = 0x33, memory[0x6FFF] = 0x11, memory[0x9001] = 0x77;
        symbols.add("buffer", 0x9000);
        symbols.add("lives", 3);
    }
    // The reader holds a pointer to this fixture, not a copy of its memory, so it must not outlive
    // the fixture.
    MemoryReader reader() const {
        return [this](uint16_t a) { return memory[a]; };
    }
};

TEST(Expression, Evaluates) {
    const Fixture f;
    struct Case {
        const char* text;
        uint32_t value;
    };
    // Precedence cases differ in value by grouping. With F = 0x44, "F & 0x40 == 0x40" gives 1 when
    // & goes first, but would give 0x44 & 1 = 0 if == did. Likewise "1 || 0 && 0" would give 0 if
    // read from left to right.
    const Case cases[] = {
        {"A", 0x12},
        {"a == 0x12", 1},
        {"F & 0x40", 0x40},
        {"HL == $7000 && (HL) == 32", 1},
        {"(hl) != 0x20 || B < C", 1},
        {"B < C", 1},
        {"C < B", 0},
        {"B < 2", 0}, // equal operands: only the comparisons that admit equality hold
        {"B <= 2", 1},
        {"B > 2", 0},
        {"B >= 2", 1},
        {"B == 2", 1},
        {"B != 2", 0},
        {"0xFFFFFFFF", 0xFFFFFFFF},
        {"(IX+5) == 33h", 1},
        {"(HL-1)", 0x11},
        {"(buffer+1)", 0x77},
        {"buffer", 0x9000},
        {"lives == 3", 1},
        {"IXH", 0x71},
        {"IYL", 0x00},
        {"HL'", 0xBEEF},
        {"PC >= 0x8000 && SP <= 0xF000", 1},
        {"(A == 0x12) & 1", 1},  // parentheses around a comparison only group it
        {"1 || 0 && 0", 1},      // && binds tighter than ||
        {"F & 0x40 == 0x40", 1}, // & binds tighter than ==, unlike C
        {"65535", 0xFFFF},
        {"  DE  ==  1029 ", 1},
    };
    for (const Case& c : cases) {
        ExpressionError error;
        const std::optional<Expression> e = parseExpression(c.text, &f.symbols, error);
        ASSERT_TRUE(e) << c.text << ": column " << error.column << ": " << error.message;
        EXPECT_EQ(e->evaluate(f.cpu, f.reader()), c.value) << c.text;
        // The expression keeps its source text unchanged, extra spaces included.
        EXPECT_EQ(e->text(), c.text);
    }
}

TEST(Expression, ErrorsNameTheColumn) {
    const Fixture f;
    struct Case {
        const char* text;
        int column;
        const char* message;
    };
    // Columns count from 1. A bad token is reported at its first character, and an error at the
    // end one past the last: "A ==" has four characters, so column 5. Both 0x100000000 and
    // 4294967296 are 2^32, one more than 32 bits hold.
    const Case cases[] = {
        {"", 1, "empty expression"},
        {"A ==", 5, "expected a value at the end"},
        {"A == nowhere", 6, "unknown register or symbol 'nowhere'"},
        {"(HL == 1", 9, "missing ')' for the '(' at column 1"},
        {"A == 12G", 6, "'12G' is not a number (0x1F, $1F, 1Fh or decimal)"},
        {"A = 1", 3, "unexpected '='"},
        {"A == 1)", 7, "unexpected ')'"},
        {"A # 1", 3, "unexpected '#'"},
        {"* 1", 1, "expected a number, register, symbol or '(' but found '*'"},
        {"A == 0x100000000", 6, "'0x100000000' is not a number (0x1F, $1F, 1Fh or decimal)"},
        {"4294967296", 1, "'4294967296' is not a number (0x1F, $1F, 1Fh or decimal)"},
    };
    for (const Case& c : cases) {
        ExpressionError error;
        EXPECT_FALSE(parseExpression(c.text, &f.symbols, error)) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
}

TEST(Expression, LimitsSizeAndNestingInsteadOfOverflowing) {
    ExpressionError error;
    EXPECT_FALSE(parseExpression(std::string(1000, '(') + "1" + std::string(1000, ')'), nullptr, error));
    EXPECT_EQ(error.message, "parentheses nested too deeply");
    std::string sum = "1";
    // This makes 201 terms without any parentheses, so the length limit is met and not the nesting
    // limit.
    for (int i = 0; i < 200; ++i)
        sum += "+1";
    EXPECT_FALSE(parseExpression(sum, nullptr, error));
    EXPECT_EQ(error.message, "expression too long");
    EXPECT_FALSE(parseExpression("buffer", nullptr, error)); // no symbols: names are registers only

    // Nesting counts depth, not groups: 40 groups side by side are each one deep.
    std::string groups = "(HL)";
    for (int i = 1; i < 40; ++i)
        groups += "+(HL)";
    const Fixture f;
    const std::optional<Expression> side = parseExpression(groups, nullptr, error);
    ASSERT_TRUE(side) << error.message;
    // Each group reads 0x20 from 0x7000, so the sum is 40 * 32 = 1280.
    EXPECT_EQ(side->evaluate(f.cpu, f.reader()), 40u * 0x20);
}

// A condition inside a longer text (a breakpoint's `if` part) counts its columns from the start of
// that text, the column of a '(' in a message too.
TEST(Expression, ColumnsCountFromTheGivenStart) {
    ExpressionError error;
    EXPECT_FALSE(parseExpression("(HL", nullptr, error, 9));
    // The text starts at column 9 and is three characters long, so its end is column 9 + 3 = 12.
    EXPECT_EQ(error.column, 12);
    EXPECT_EQ(error.message, "missing ')' for the '(' at column 9");
    EXPECT_FALSE(parseExpression("A = 1", nullptr, error, 5));
    // The '=' is the third character, two past the start: 5 + 2 = 7.
    EXPECT_EQ(error.column, 7);
}

} // namespace
