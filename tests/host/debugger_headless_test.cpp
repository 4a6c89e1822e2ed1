// The debugger on the command line, as a VZ project's script uses it: pelmo --headless with
// breakpoints, a trace and symbols, run on scores.vz (programs/scores.asm), whose clearing loop
// overwrites the variable after its table.
#include "child_process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DebuggerHeadlessTest : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("debugger");
        ASSERT_FALSE(scratch.empty());
        std::filesystem::copy_file(SCORES_VZ, scratch + "/scores.vz");
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    void placeSymbolsBeside() { std::filesystem::copy_file(SCORES_SYM, scratch + "/scores.sym"); }

    // The program is loaded after 2 frames, so it starts at the beginning of frame 2.
    ChildResult pelmo(const std::vector<std::string>& debugArguments) {
        std::vector<std::string> arguments = {PELMO_BINARY, "--headless",   "--frames",
                                              "20",         "--load-after", "2"};
        arguments.insert(arguments.end(), debugArguments.begin(), debugArguments.end());
        arguments.push_back("scores.vz");
        return runChild(arguments, {"DISPLAY=", "HOME=" + scratch, "XDG_DATA_DIRS=" + scratch}, scratch);
    }

    std::string scratch;
};

TEST_F(DebuggerHeadlessTest, WriteBreakpointFindsThePlantedFault) {
    placeSymbolsBeside(); // found by itself beside scores.vz
    // Only a write of 0 counts: the program's own `ld (lives),a` stores 3 there first.
    ChildResult run = pelmo({"--break-write", "lives=0"});
    ASSERT_EQ(run.exitCode, 6) << run.errors;
    const std::vector<std::string> lines = linesOf(run.errors);
    ASSERT_GE(lines.size(), 2u);
    // The clearing loop's `ld (hl),a` at 0x8018 is the culprit; HL points at lives.
    EXPECT_EQ(lines.back(), "pelmo: break at 0x8018: write of 0x00 to 0x8025 (lives)");
    EXPECT_EQ(lines[lines.size() - 2].rfind("AF=0044 BC=0100 DE=", 0), 0u) << lines[lines.size() - 2];
    EXPECT_NE(lines[lines.size() - 2].find(" HL=8025 "), std::string::npos) << lines[lines.size() - 2];
    // Every register, as the dump shows them: PC after the instruction, the flags, the alternate set.
    EXPECT_NE(lines[lines.size() - 2].find(" PC=8019 F=-Z---P-- AF'="), std::string::npos)
        << lines[lines.size() - 2];
    EXPECT_NE(lines[lines.size() - 2].find(" I=00 IM=1 IFF1="), std::string::npos) << lines[lines.size() - 2];

    // The same, by address, with a condition on the loop counter and the symbols named.
    ChildResult byCondition =
        pelmo({"--symbols", SCORES_SYM, "--break-write", "8025 if B==1", "--break", "done"});
    ASSERT_EQ(byCondition.exitCode, 6) << byCondition.errors;
    EXPECT_EQ(linesOf(byCondition.errors).back(), "pelmo: break at 0x8018: write of 0x00 to 0x8025 (lives)");

    // Without the write breakpoint, the execution breakpoint at done hits after the loop.
    ChildResult atDone = pelmo({"--symbols", SCORES_SYM, "--break", "done"});
    ASSERT_EQ(atDone.exitCode, 6) << atDone.errors;
    EXPECT_EQ(linesOf(atDone.errors).back(), "pelmo: break at 0x8010: execution at 0x8010 (done)");
}

TEST_F(DebuggerHeadlessTest, DumpAndContinueGoOnToTheEnd) {
    ChildResult dumped = pelmo({"--break-write", "8025", "--on-break", "dump"});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    // Both writes to lives, each with the registers and the memory at HL, SP and PC.
    EXPECT_NE(dumped.errors.find("pelmo: break at 0x8002: write of 0x03 to 0x8025\nAF=0342 "),
              std::string::npos)
        << dumped.errors;
    EXPECT_NE(dumped.errors.find("pelmo: break at 0x8018: write of 0x00 to 0x8025\nAF=0044 "),
              std::string::npos);
    EXPECT_NE(dumped.errors.find("\nHL 8025: 00 00"), std::string::npos);
    EXPECT_NE(dumped.errors.find("\nPC 8019: 23 10 FC C9"), std::string::npos);

    ChildResult continued = pelmo({"--break", "8010", "--on-break", "continue"});
    ASSERT_EQ(continued.exitCode, 0) << continued.errors;
    // The loop at done runs until the last frame: one line for each pass.
    const std::string line = "pelmo: break at 0x8010: execution at 0x8010\n";
    size_t hits = 0;
    for (size_t at = continued.errors.find(line); at != std::string::npos;
         at = continued.errors.find(line, at + 1))
        ++hits;
    EXPECT_GT(hits, 1000u);
    EXPECT_EQ(continued.errors.find("AF="), std::string::npos);
}

TEST_F(DebuggerHeadlessTest, TraceWritesTheProgramsInstructions) {
    placeSymbolsBeside();
    ChildResult run = pelmo({"--trace", "trace.txt", "--trace-frames", "2-3", "--trace-count", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> lines = linesOf(readWholeFile(scratch + "/trace.txt"));
    ASSERT_EQ(lines.size(), 7u);
    const char* const expected[] = {
        "8000  3E 03        LD A,0x03",         "8002  32 25 80     LD (lives),A",
        "8005  CD 12 80     CALL clear_scores", "8012  21 1D 80     LD HL,scores",
        "8015  06 09        LD B,0x09",         "8017  AF           XOR A",
        "8018  77           LD (HL),A",
    };
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
    // The registers before each instruction, and its time in the frame it starts in.
    EXPECT_NE(lines[1].find("AF=03"), std::string::npos) << lines[1];
    EXPECT_NE(lines[6].find("BC=09"), std::string::npos) << lines[6];
    EXPECT_NE(lines[6].find("HL=801D"), std::string::npos) << lines[6];
    EXPECT_NE(lines[0].find(" T=2:"), std::string::npos) << lines[0];

    // A trace file that cannot be written ends the run with status 5.
    ChildResult full = pelmo({"--trace", "/dev/full"});
    EXPECT_EQ(full.exitCode, 5) << full.errors;
    EXPECT_NE(full.errors.find("pelmo: --trace /dev/full: the trace could not be written"),
              std::string::npos);
}

TEST_F(DebuggerHeadlessTest, BadInputIsToldWithItsPlace) {
    std::ofstream(scratch + "/bad.sym") << "start = 0x8000\nlives EQU 8025H\nscore: equ ???\n";
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--break", "8000 if A=="}, "pelmo: --break '8000 if A==': column 12: expected a value"},
        // Both columns count from the argument's start.
        {{"--break", "8000 if (HL"},
         "pelmo: --break '8000 if (HL': column 12: missing ')' for the '(' at column 9\n"},
        {{"--break-read", "nowhere"}, "column 1: 'nowhere' is neither a hexadecimal number nor a symbol"},
        {{"--break-write", "9000-8000"}, "column 6: the range ends before it starts"},
        {{"--break-in", "100"}, "pelmo: --break-in '100': column 1: "},
        {{"--symbols", "bad.sym", "--break", "start"}, "pelmo: symbols: bad.sym:3: "},
        {{"--symbols", "missing.sym"}, "pelmo: symbols: missing.sym: "},
        {{"--on-break", "stop"}, "pelmo: --on-break: 'stop' is none of exit, dump, continue"},
        {{"--trace", "a.txt", "--trace", "b.txt"}, "pelmo: --trace is given twice"},
        {{"--trace-count", "5"}, "--trace-count limit a trace: they need --trace FILE"},
        {{"--trace", "t.txt", "--trace-frames", "9-3"}, "pelmo: --trace-frames: the frame range '9-3' ends"},
    };
    for (const Case& c : cases) {
        ChildResult run = pelmo(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments[0] << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments[0] << ": " << run.errors;
    }
    // A bad symbol file beside the program matters only to a debugging run.
    std::filesystem::copy_file(scratch + "/bad.sym", scratch + "/scores.sym");
    EXPECT_EQ(pelmo({}).exitCode, 0);
    ChildResult debugging = pelmo({"--break", "8000"});
    EXPECT_EQ(debugging.exitCode, 2);
    EXPECT_NE(debugging.errors.find("pelmo: symbols: scores.sym:3: "), std::string::npos) << debugging.errors;
}

} // namespace
