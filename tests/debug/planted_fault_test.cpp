// The engine's pieces together on a program of our own: pasmo's symbol file found beside the
// program, breakpoints given in the command-line form, the program run by the watched frame loop
// on the core, and the report of the hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "debug/symbols.h"
#include "debug/trace_format.h"
#include "debug/watched_run.h"
#include "tests/debug/flat_memory.h"

namespace {

// One instruction on the flat RAM, whose hooks record every access: the recorded accesses are
// passed on to the watch as the machine's hooks will report them.
void watchedStep(CpuState& cpu, AccessWatch& watch) {
    // The trace must start empty, or the accesses of earlier instructions would be reported to the
    // watch again.
    flat_ram::clearTrace();
    executeOne(cpu, flat_ram::bus);
    // The watch hears of the accesses only after the whole instruction has run, in the order the
    // trace holds them.
    for (const HookCall& call : flat_ram::trace) {
        switch (call.kind) {
        case HookKind::Read: watch.onRead(call.address, call.value); break;
        case HookKind::Write: watch.onWrite(call.address, call.value); break;
        // Only the low eight bits of the port address are passed on, here and for output.
        case HookKind::PortIn: watch.onPortIn(static_cast<uint8_t>(call.address), call.value); break;
        case HookKind::PortOut: watch.onPortOut(static_cast<uint8_t>(call.address), call.value); break;
        // A trap is no memory or port access, so there is nothing to report.
        case HookKind::Trap: break;
        }
    }
}

// The CPU and symbols of a loaded program. Its bytes lie in the shared flat RAM, so only one can
// be loaded at a time. The index operator needs a name that the symbol file defines, because it
// dereferences the lookup.
struct Planted {
    CpuState cpu;
    SymbolTable symbols;
    uint16_t operator[](const char* name) const { return *symbols.valueOf(name); }
};

Planted loadPlanted() {
    std::ifstream in(PLANTED_PROGRAM, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function has to return one.
    EXPECT_FALSE(program.empty()) << PLANTED_PROGRAM;
    Planted p{freshCpu(), {}};
    std::copy(program.begin(), program.end(), flat_ram::memory.begin() + 0x8000);
    p.cpu.PC = 0x8000;
    const std::optional<std::string> symbolFile = findSymbolFileBeside(PLANTED_PROGRAM);
    EXPECT_TRUE(symbolFile);
    SymbolFileError error;
    // The && keeps an empty optional from being dereferenced when no symbol file was found.
    EXPECT_TRUE(symbolFile && loadSymbolFile(*symbolFile, p.symbols, error))
        << describeSymbolFileError(symbolFile.value_or("?"), error);
    return p;
}

// The step and the frame loop must share one watch: the step feeds it the accesses, and the loop
// is handed the same object.
WatchedRunResult run(Planted& p, AccessWatch& watch, const WatchedRunOptions& options = {}) {
    return runWatchedFrame(
        p.cpu, flat_ram::bus, watch, [&](CpuState& cpu) { watchedStep(cpu, watch); }, options);
}

TEST(PlantedFault, AWriteBreakpointFindsTheOverrun) {
    // The guard itself, and the buffer with its guard but only on the loop's last round.
    for (const char* form : {"guard", "buffer-guard=2A if B == 1"}) {
        // Loaded afresh for each form, since the run before has moved the CPU on and written to
        // the RAM.
        Planted p = loadPlanted();
        std::string error;
        // In the second form the condition holds the break back until B is 1, the last round,
        // whose write lands on the guard. Both forms must therefore give the same report.
        const std::optional<Breakpoint> breakpoint =
            parseBreakpoint(BreakKind::Write, form, &p.symbols, error);
        ASSERT_TRUE(breakpoint) << error;
        BreakpointList breakpoints;
        breakpoints.add(*breakpoint);
        AccessWatch watch(breakpoints, flatMemory);
        const WatchedRunResult result = run(p, watch);
        ASSERT_EQ(result.end, RunEnd::Breakpoint) << form;
        char expected[80];
        std::snprintf(expected, sizeof expected, "pelmo: break at 0x%04X: write of 0x2A to 0x%04X (guard)",
                      p["fill"], p["guard"]);
        EXPECT_EQ(breakLine(*result.hit, &p.symbols), expected) << form;
        EXPECT_EQ(p.cpu.PC, p["fill"] + 1) << "stopped right after the instruction that wrote";
    }
}

// The four runs are one sequence: each goes on from the CPU state the one before left, so their
// order matters.
TEST(PlantedFault, ExecutionBreakpointsStepsAndTheTrace) {
    Planted p = loadPlanted();
    BreakpointList breakpoints;
    std::string error;
    breakpoints.add(*parseBreakpoint(BreakKind::Execute, "fill if B == 3", &p.symbols, error));
    breakpoints.add(*parseBreakpoint(BreakKind::Execute, "check", &p.symbols, error));
    AccessWatch watch(breakpoints, flatMemory);

    WatchedRunResult result = run(p, watch);
    ASSERT_EQ(result.end, RunEnd::Breakpoint);
    EXPECT_EQ(result.hit->instruction, p["fill"]);
    EXPECT_EQ(p.cpu.PC, p["fill"]) << "an execution breakpoint stops before the instruction";
    EXPECT_EQ(p.cpu.BC >> 8, 3);

    const StopCondition oneStep = stepOneCondition();
    // PC still stands on fill with B = 3, where the same breakpoint would match again; the true in
    // the options lets the run leave it.
    result = run(p, watch, {&oneStep, true, nullptr});
    EXPECT_EQ(result.end, RunEnd::StopReached);
    EXPECT_EQ(p.cpu.PC, p["fill"] + 1);

    std::vector<std::string> lines;
    const std::function<void(const CpuState&)> trace = [&](const CpuState& cpu) {
        // cycleBudget counts down from cyclesPerFrame, so the difference is the cycles already
        // used in this frame.
        lines.push_back(
            formatTraceLine(cpu, flatMemory, &p.symbols, 0, cpu.cyclesPerFrame - cpu.cycleBudget));
    };
    // This run starts at fill + 1, past the breakpoint. The rounds left reach fill with B = 2 and
    // B = 1, so its condition B == 3 stays false and check is the next stop.
    result = run(p, watch, {nullptr, false, &trace});
    ASSERT_EQ(result.end, RunEnd::Breakpoint);
    EXPECT_EQ(p.cpu.PC, p["check"]) << "the CALL ran, check has not";
    ASSERT_EQ(lines.size(), 2u + 2 * 3 + 1); // INC HL, DJNZ, two rounds of three, then the CALL
    EXPECT_NE(lines.back().find("CALL check  "), std::string::npos) << lines.back();

    result = run(p, watch, {nullptr, true, nullptr}); // on from the breakpoint: to the HALT
    EXPECT_EQ(result.end, RunEnd::FrameDone);
    EXPECT_TRUE(p.cpu.IFF & IFF_HALT);
}

// LD HL,0x9800; LD DE,0xA800; LD BC,count; LDIR (or LDDR); HALT, with interrupts off; the source
// bytes are not 0, the destination's are.
CpuState blockCopy(uint16_t count, uint8_t repeat) {
    CpuState cpu = freshCpu();
    flat_ram::load(0x8000, {0x21, 0x00, 0x98, 0x11, 0x00, 0xA8, 0x01, static_cast<uint8_t>(count),
                            static_cast<uint8_t>(count >> 8), 0xED, repeat, 0x76});
    for (unsigned i = 0; i < 0x1000; ++i)
        flat_ram::memory[0x9000 + i] = static_cast<uint8_t>(i % 255 + 1);
    std::fill(flat_ram::memory.begin() + 0xA000, flat_ram::memory.begin() + 0xC000, 0);
    cpu.PC = 0x8000;
    return cpu;
}
constexpr uint16_t BLOCK_AT = 0x8009;

// A write breakpoint inside LDIR or LDDR stops after the byte that hit, on the instruction, with
// the transfer so far in BC, DE and HL; the trace has one line for each step, the resumed
// instruction being a step of its own.
TEST(PlantedFault, AWriteInsideABlockTransferStopsAfterTheByteThatHit) {
    struct Case {
        uint8_t repeat;
        uint16_t written; // the address the breakpoint watches
        int step;         // +1 for LDIR, -1 for LDDR
    };
    for (const Case c : {Case{0xB0, 0xA805, 1}, Case{0xB8, 0xA7FB, -1}, Case{0xB0, 0xA800, 1}}) {
        CpuState cpu = blockCopy(0x10, c.repeat);
        BreakpointList breakpoints;
        std::string error;
        char text[8];
        std::snprintf(text, sizeof text, "%04X", c.written);
        breakpoints.add(*parseBreakpoint(BreakKind::Write, text, nullptr, error));
        AccessWatch watch(breakpoints, flatMemory);
        auto step = [&](CpuState& s) { watchedStep(s, watch); };
        std::vector<uint16_t> traced;
        const std::function<void(const CpuState&)> trace = [&](const CpuState& s) { traced.push_back(s.PC); };

        WatchedRunResult result = runWatchedFrame(cpu, flat_ram::bus, watch, step, {nullptr, false, &trace});
        ASSERT_EQ(result.end, RunEnd::Breakpoint) << text;
        EXPECT_EQ(result.hit->instruction, BLOCK_AT) << text;
        EXPECT_EQ(result.hit->address, c.written) << text;
        const unsigned done = static_cast<unsigned>((c.written - 0xA800) * c.step) + 1;
        EXPECT_EQ(cpu.PC, BLOCK_AT) << text << ": on the instruction, which goes on from there";
        EXPECT_EQ(cpu.BC, 0x10 - done) << text;
        EXPECT_EQ(cpu.DE, static_cast<uint16_t>(0xA800 + c.step * static_cast<int>(done))) << text;
        EXPECT_EQ(cpu.HL, static_cast<uint16_t>(0x9800 + c.step * static_cast<int>(done))) << text;
        EXPECT_EQ(flat_ram::memory[c.written], flat_ram::memory[0x9800 + (c.written - 0xA800)]) << text;
        EXPECT_EQ(flat_ram::memory[static_cast<uint16_t>(c.written + c.step)], 0)
            << text << ": not yet written";
        EXPECT_EQ(traced, (std::vector<uint16_t>{0x8000, 0x8003, 0x8006, BLOCK_AT})) << text;

        traced.clear();
        result = runWatchedFrame(cpu, flat_ram::bus, watch, step, {nullptr, false, &trace});
        EXPECT_EQ(result.end, RunEnd::FrameDone) << text;
        EXPECT_EQ(cpu.BC, 0) << text;
        EXPECT_EQ(traced.front(), BLOCK_AT) << text;
        EXPECT_EQ(traced[1], BLOCK_AT + 2) << text << ": the rest of the transfer was one line";
    }
}

// Repetitions run one at a time cost what the whole instruction costs, and step over an LDIR
// longer than a frame ends past it, whether accesses are watched or not.
TEST(PlantedFault, StepOverABlockTransferLongerThanAFrame) {
    std::optional<CpuState> unwatched;
    for (const char* breakpoint : {"", "7000"}) {
        CpuState cpu = blockCopy(0x1000, 0xB0); // 4096 repetitions of 21 T-states: beyond a frame
        BreakpointList breakpoints;
        std::string error;
        if (*breakpoint != '\0')
            breakpoints.add(*parseBreakpoint(BreakKind::Write, breakpoint, nullptr, error));
        AccessWatch watch(breakpoints, flatMemory);
        auto step = [&](CpuState& s) { watchedStep(s, watch); };
        const StopCondition toBlock = runToCondition(BLOCK_AT);
        ASSERT_EQ(runWatchedFrame(cpu, flat_ram::bus, watch, step, {&toBlock, false, nullptr}).end,
                  RunEnd::StopReached);
        const StopCondition over = stepOverCondition(cpu, flatMemory);
        int frames = 0;
        while (runWatchedFrame(cpu, flat_ram::bus, watch, step, {&over, false, nullptr}).end ==
               RunEnd::FrameDone)
            ASSERT_LT(++frames, 3) << breakpoint;
        EXPECT_EQ(frames, 1) << breakpoint;
        EXPECT_EQ(cpu.PC, BLOCK_AT + 2) << breakpoint;
        EXPECT_EQ(cpu.BC, 0) << breakpoint;
        EXPECT_EQ(cpu.DE, 0xB800) << breakpoint;
        if (!unwatched) {
            unwatched = cpu;
        } else {
            EXPECT_EQ(cpu.cycleBudget, unwatched->cycleBudget)
                << "the same T-states, one repetition at a time";
            EXPECT_EQ(cpu.AF, unwatched->AF) << "the same flags";
        }
    }
}

TEST(PlantedFault, FrameInterruptAndPortBreakpoints) {
    CpuState cpu = freshCpu();
    // Laid out as 8000 IM 1, 8002 EI, 8003 LD A,8, 8005 OUT (0x20),A and 8007 JR to itself.
    // Without EI the interrupt would not be taken, and the JR keeps the CPU in place until the
    // frame ends.
    flat_ram::load(0x8000, {0xED, 0x56, 0xFB, 0x3E, 0x08, 0xD3, 0x20, 0x18, 0xFE}); // IM 1; EI; OUT; JR $
    cpu.PC = 0x8000;
    BreakpointList breakpoints;
    std::string error;
    // The bare 20 is read as hexadecimal: the report below names port 0x20.
    breakpoints.add(*parseBreakpoint(BreakKind::PortOut, "20 if A == 8", nullptr, error));
    breakpoints.add(*parseBreakpoint(BreakKind::FrameInterrupt, "", nullptr, error));
    AccessWatch watch(breakpoints, flatMemory);
    auto step = [&](CpuState& c) { watchedStep(c, watch); };

    WatchedRunResult result = runWatchedFrame(cpu, flat_ram::bus, watch, step, {});
    ASSERT_EQ(result.end, RunEnd::Breakpoint);
    EXPECT_EQ(breakLine(*result.hit, nullptr), "pelmo: break at 0x8005: port out 0x08 to 0x20");
    // Goes on at the JR until the frame ends. The report names 0x8007, where the program was
    // interrupted, although PC has already moved to the IM 1 handler.
    result = runWatchedFrame(cpu, flat_ram::bus, watch, step, {});
    ASSERT_EQ(result.end, RunEnd::Breakpoint);
    EXPECT_EQ(breakLine(*result.hit, nullptr), "pelmo: break at 0x8007: frame interrupt");
    EXPECT_EQ(cpu.PC, 0x0038) << "the interrupt was taken";
    EXPECT_EQ(cpu.cycleBudget, cpu.cyclesPerFrame);
}

} // namespace
