/*
 * Checks the text printed when a breakpoint stops the program, and the window that limits an
 * instruction trace. The report test feeds hand-made events and a register state to the
 * formatters, without running any Z80 code. The trace test parses frame ranges and counts into one
 * shared window, so each successful parse changes what the later checks see.
 */
#include <gtest/gtest.h>

#include <array>

#include "debug/break_report.h"
#include "debug/symbols.h"
#include "debug/trace_window.h"

namespace {

TEST(BreakReport, ReasonsAndDump) {
    SymbolTable symbols;
    symbols.add("screen", 0x7000);
    struct Case {
        BreakEvent event;
        const char* line;
    };
    // An event holds its kind, PC, address and value, in that order. Address 0x7005 is 5 past the
    // symbol at 0x7000, hence screen+0x05, while an exact match prints no offset. Ports print as
    // two digits.
    const Case cases[] = {
        {{BreakKind::Execute, 0x8000, 0x8000, 0}, "pelmo: break at 0x8000: execution at 0x8000"},
        {{BreakKind::Write, 0x8003, 0x7005, 0x20},
         "pelmo: break at 0x8003: write of 0x20 to 0x7005 (screen+0x05)"},
        {{BreakKind::Read, 0x8010, 0x7000, 0xFF},
         "pelmo: break at 0x8010: read of 0xFF from 0x7000 (screen)"},
        {{BreakKind::PortIn, 0x8020, 0x00FE, 0x7F}, "pelmo: break at 0x8020: port in 0x7F from 0xFE"},
        {{BreakKind::PortOut, 0x8021, 0x0020, 0x08}, "pelmo: break at 0x8021: port out 0x08 to 0x20"},
        {{BreakKind::FrameInterrupt, 0x1234, 0, 0}, "pelmo: break at 0x1234: frame interrupt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakLine(c.event, &symbols), c.line);

    std::array<uint8_t, 65536> memory{};
    memory[0x7000] = 0xAA;
    CpuState cpu{};
    cpu.HL = 0x7000, cpu.SP = 0xF000, cpu.PC = 0x8000;
    const std::string dump = breakDump(cpu, [&](uint16_t a) { return memory[a]; });
    // The leading newline pins the label to the start of a row.
    EXPECT_NE(dump.find("\nHL 7000: AA 00 00"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nSP F000: 00"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nPC 8000: 00"), std::string::npos) << dump;
    EXPECT_EQ(dump.back(), '\n');
}

TEST(TraceWindow, FramesAndCounts) {
    TraceWindow window;
    std::string error;
    ASSERT_TRUE(parseTraceFrames("100-200", window, error));
    EXPECT_FALSE(window.includes(99, 0));
    EXPECT_TRUE(window.includes(100, 0) && window.includes(200, 5));
    EXPECT_TRUE(window.finished(201, 0));
    ASSERT_TRUE(parseTraceCount("3", window, error));
    // The second argument is the number of instructions already traced: with a limit of 3, numbers
    // 0 to 2 fit and 3 is past the end, although frame 150 is still in range.
    EXPECT_FALSE(window.includes(150, 3));
    EXPECT_TRUE(window.finished(150, 3));
    ASSERT_TRUE(parseTraceCount("99999999999", window, error));
    // This count does not fit in 32 bits.
    EXPECT_EQ(window.count, 99999999999u);
    // A single number means just that frame and replaces the range 100-200.
    ASSERT_TRUE(parseTraceFrames("7", window, error));
    EXPECT_TRUE(window.includes(7, 0) && !window.includes(8, 0));

    struct Bad {
        bool frames;
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {true, "200-100", "the frame range '200-100' ends before it starts"},
        {true, "1-", "'1-' is not a frame range such as 100-200"},
        {true, "0x10", "'0x10' is not a frame range such as 100-200"},
        {false, "0", "'0' is not a count of instructions (1 or more)"},
        {false, "ten", "'ten' is not a count of instructions (1 or more)"},
        {false, "1e6", "'1e6' is not a count of instructions (1 or more)"},
    };
    for (const Bad& b : bad) {
        TraceWindow w;
        EXPECT_FALSE(b.frames ? parseTraceFrames(b.text, w, error) : parseTraceCount(b.text, w, error))
            << b.text;
        EXPECT_EQ(error, b.error);
    }
}

} // namespace
