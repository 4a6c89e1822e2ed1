/*
 * Checks breakpoint text end to end: parseBreakpoint turns a kind and a string into a breakpoint
 * or a column-numbered error, and BreakpointList answers whether an access hits one. The two
 * parser tests are tables of input and exact expected text, resolved against the labels of
 * programSymbols. The list test builds one list, then changes a register, the enabled state and
 * the list itself in turn, so its checks depend on their order.
 */
#include <gtest/gtest.h>

#include <array>

#include "debug/breakpoints.h"
#include "debug/symbols.h"

namespace {

// The first two labels bound an inclusive range of 512 bytes, so a range can be given by name at
// both ends.
SymbolTable programSymbols() {
    SymbolTable s;
    s.add("screen", 0x7000);
    s.add("screen_end", 0x71FF);
    s.add("beef", 0x1234); // a label spelt like a hexadecimal number: the label wins
    return s;
}

TEST(BreakpointParser, ReadsTheCommandLineForms) {
    const SymbolTable symbols = programSymbols();
    struct Case {
        BreakKind kind;
        const char* text;
        const char* description;
    };
    // Numbers are hexadecimal with or without a mark: 7AE9h, $7ae9 and 0x7AE9 all come out as
    // 0x7AE9, and port 20 is 0x20.
    const Case cases[] = {
        {BreakKind::Execute, "8000", "execution at 0x8000"},
        {BreakKind::Execute, "0x7AE9", "execution at 0x7AE9"},
        {BreakKind::Execute, "$7ae9", "execution at 0x7AE9"},
        {BreakKind::Execute, "7AE9h", "execution at 0x7AE9"},
        {BreakKind::Execute, "beef", "execution at 0x1234"},
        {BreakKind::Execute, "8000-80FF", "execution at 0x8000-0x80FF"},
        {BreakKind::Write, "screen-screen_end", "write to 0x7000-0x71FF"},
        {BreakKind::Write, "7000-71FF=20 if A == 0x20", "write to 0x7000-0x71FF writing 0x20 if A == 0x20"},
        {BreakKind::Read, "screen=0", "read of 0x7000 reading 0x00"},
        {BreakKind::PortOut, "20 if (HL) != 0", "port out 0x20 if (HL) != 0"},
        {BreakKind::PortIn, "FE", "port in 0xFE"},
        {BreakKind::FrameInterrupt, "", "frame interrupt"},
        {BreakKind::FrameInterrupt, "if PC < 0x4000", "frame interrupt if PC < 0x4000"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<Breakpoint> b = parseBreakpoint(c.kind, c.text, &symbols, error);
        // ASSERT, not EXPECT: the next line dereferences the optional, so a failed parse has to
        // end the test here.
        ASSERT_TRUE(b) << c.text << ": " << error;
        EXPECT_EQ(describeBreakpoint(*b), c.description) << c.text;
    }
}

TEST(BreakpointParser, ErrorsNameTheColumn) {
    const SymbolTable symbols = programSymbols();
    struct Case {
        BreakKind kind;
        const char* text;
        const char* error;
    };
    // Columns count from 1 over the whole text, condition included: in "8000 if A == lives" the
    // unknown name starts at 14. When something is missing at the end, the column is one past the
    // last character, as 6 for "8000-".
    const Case cases[] = {
        {BreakKind::Execute, "", "column 1: expected an address"},
        {BreakKind::Execute, "nowhere", "column 1: 'nowhere' is neither a hexadecimal number nor a symbol"},
        {BreakKind::Execute, "10000", "column 1: '10000' is above 0xFFFF"},
        {BreakKind::PortIn, "100", "column 1: '100' is above 0xFF"},
        {BreakKind::Write, "8000-7000", "column 6: the range ends before it starts"},
        {BreakKind::Write, "8000-", "column 6: expected the end of the range"},
        {BreakKind::Write, "8000=100", "column 6: '100' is above 0xFF"},
        {BreakKind::Execute, "8000=1", "column 5: expected 'if CONDITION' after the address"},
        {BreakKind::Execute, "8000 when A", "column 6: expected 'if CONDITION' after the address"},
        {BreakKind::Execute, "8000 if A == lives", "column 14: unknown register or symbol 'lives'"},
        {BreakKind::Execute, "79B1 if (HL", "column 12: missing ')' for the '(' at column 9"},
        {BreakKind::Execute, "0x100000000",
         "column 1: '0x100000000' is neither a hexadecimal number nor a symbol"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBreakpoint(c.kind, c.text, &symbols, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(BreakpointList, QuickMapsAndHitsFollowTheList) {
    std::array<uint8_t, 65536> memory{};
    const MemoryReader read = [&](uint16_t a) { return memory[a]; };
    CpuState cpu{};
    // A is the high byte of AF, so this makes A equal 5 and the condition below true.
    cpu.AF = 0x0500;
    BreakpointList list;
    std::string error;
    list.add(*parseBreakpoint(BreakKind::Write, "7000-71FF=20", nullptr, error));
    // The position add returns indexes all() and is what setEnabled takes.
    const size_t conditional =
        list.add(*parseBreakpoint(BreakKind::Execute, "8000 if A == 5", nullptr, error));
    list.add(*parseBreakpoint(BreakKind::PortOut, "20", nullptr, error));
    list.add(*parseBreakpoint(BreakKind::Read, "FFFF", nullptr, error));

    EXPECT_TRUE(list.mayHitWrite(0x7000) && list.mayHitWrite(0x71FF));
    // The addresses just outside both ends stay clear, and a write breakpoint does not mark reads.
    EXPECT_FALSE(list.mayHitWrite(0x6FFF) || list.mayHitWrite(0x7200) || list.mayHitRead(0x7000));
    EXPECT_TRUE(list.mayHitRead(0xFFFF));
    EXPECT_TRUE(list.mayHitPortOut(0x20) && !list.mayHitPortIn(0x20));
    EXPECT_FALSE(list.watchesFrameInterrupt());

    // The mayHit queries take an address alone; hit also weighs the value and the condition, so
    // 0x21 written inside the range finds nothing.
    EXPECT_NE(list.hit(BreakKind::Write, 0x7100, 0x20, cpu, read), nullptr);
    EXPECT_EQ(list.hit(BreakKind::Write, 0x7100, 0x21, cpu, read), nullptr); // another value
    EXPECT_EQ(list.hit(BreakKind::Execute, 0x8000, 0, cpu, read), &list.all()[conditional]);
    cpu.AF = 0x0600;
    EXPECT_EQ(list.hit(BreakKind::Execute, 0x8000, 0, cpu, read), nullptr); // condition false

    list.setEnabled(conditional, false);
    EXPECT_FALSE(list.mayHitExecute(0x8000));
    list.setEnabled(conditional, true);
    EXPECT_TRUE(list.mayHitExecute(0x8000));
    // Position 0 is the write breakpoint, added first. The checks after it go by address or port,
    // not by the position saved earlier.
    list.remove(0);
    EXPECT_FALSE(list.mayHitWrite(0x7000));
    EXPECT_TRUE(list.mayHitExecute(0x8000) && list.mayHitPortOut(0x20));
}

} // namespace
