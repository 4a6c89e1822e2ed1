// A frame run one instruction at a time under the debugger's eye: execution breakpoints before
// each instruction, the memory and port accesses its hooks report checked against the breakpoint
// maps, a stop condition after it (single step, step over, step out, run to), a trace callback,
// and the frame interrupt. The machine runs this loop instead of runFrame only while breakpoints,
// a trace or a step are active, so that the plain frame loop pays nothing for the debugger.
//
// It follows runFrame: steps while the budget is 0 or more and fewer than ZERO_COST_STEP_LIMIT of
// them charged nothing, then refills the budget and offers the frame interrupt. A run that stops
// inside a frame leaves the budget as it stands; the next run goes on with the same frame.
//
// A repeating block instruction (LDIR, CPDR, INIR, OTDR and the others) is one step, however many
// repetitions it runs in it. While accesses are watched it runs them one at a time, so that a hit
// stops it after the byte that hit: PC stays on the instruction, and BC, DE and HL show the
// transfer so far, as when the frame's budget runs out in the middle of one; going on resumes it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/cpu.h"
#include "debug/break_report.h"
#include "debug/breakpoints.h"
#include "debug/stepping.h"

// The machine's hooks report every access here while a watched run is under way. Conditions are
// judged on the registers as they stood when the instruction that made the access began.
class AccessWatch {
  public:
    AccessWatch(const BreakpointList& breakpoints, MemoryReader peek)
        : breakpoints(breakpoints), peek(std::move(peek)) {}

    void onRead(uint16_t address, uint8_t value) {
        if (breakpoints.mayHitRead(address)) check(BreakKind::Read, address, value);
    }
    void onWrite(uint16_t address, uint8_t value) {
        if (breakpoints.mayHitWrite(address)) check(BreakKind::Write, address, value);
    }
    void onPortIn(uint8_t port, uint8_t value) {
        if (breakpoints.mayHitPortIn(port)) check(BreakKind::PortIn, port, value);
    }
    void onPortOut(uint8_t port, uint8_t value) {
        if (breakpoints.mayHitPortOut(port)) check(BreakKind::PortOut, port, value);
    }

    const BreakpointList& breakpoints;
    const MemoryReader peek;
    CpuState before{};             // the registers at the start of the instruction under way
    std::optional<BreakEvent> hit; // the first access of that instruction that hit

  private:
    void check(BreakKind kind, uint16_t address, uint8_t value) {
        if (!hit && breakpoints.hit(kind, address, value, before, peek))
            hit = BreakEvent{kind, before.PC, address, value};
    }
};

enum class RunEnd : uint8_t { FrameDone, Breakpoint, StopReached };

// Whether the instruction at `pc` is one of the repeating block instructions, ED B0-B3 and B8-BB.
inline bool repeatsBlock(uint16_t pc, const MemoryReader& peek) {
    return peek(pc) == 0xED && (peek(static_cast<uint16_t>(pc + 1)) & 0xF4) == 0xB0;
}

// Runs the repeating block instruction at PC one repetition at a time until it is done, the
// budget runs out or an access hits. The core repeats while its budget is above 0, so a budget of
// 1 makes it run exactly one; each repetition charges what it would inside the whole instruction.
// The machine's hooks read the time in the frame as cyclesPerFrame - cycleBudget: both move by the
// same amount meanwhile, so that they see the true time.
template <class Step> void stepRepetitions(CpuState& cpu, const AccessWatch& watch, Step& step) {
    const uint16_t at = cpu.PC;
    const int32_t perFrame = cpu.cyclesPerFrame;
    for (;;) {
        const int32_t budget = cpu.cycleBudget;
        cpu.cyclesPerFrame = perFrame - budget + 1;
        cpu.cycleBudget = 1;
        step(cpu);
        cpu.cycleBudget = budget - (1 - cpu.cycleBudget);
        cpu.cyclesPerFrame = perFrame;
        if (watch.hit || cpu.PC != at || cpu.cycleBudget <= 0) return;
    }
}

struct WatchedRunOptions {
    const StopCondition* stop = nullptr; // checked after every instruction when set
    // Whether the execution breakpoint at PC is passed over for the first instruction: set when
    // going on from a stop at an execution breakpoint, which would otherwise hit again at once.
    bool passBreakpointAtStart = false;
    // Called before every instruction with the registers as they are then.
    const std::function<void(const CpuState&)>* trace = nullptr;
};

struct WatchedRunResult {
    RunEnd end;
    std::optional<BreakEvent> hit; // for RunEnd::Breakpoint
};

// `step` runs one instruction (executeOne on `bus`, or a wrapper that also feeds the watch) and
// the bus's hooks, through which the frame interrupt is raised too, must report their accesses to `watch`
// meanwhile.
template <class Bus, class Step>
WatchedRunResult runWatchedFrame(CpuState& cpu, Bus& bus, AccessWatch& watch, Step&& step,
                                 const WatchedRunOptions& options) {
    const BreakpointList& breakpoints = watch.breakpoints;
    bool passExecute = options.passBreakpointAtStart;
    int32_t zeroCostSteps = 0;
    while (cpu.cycleBudget >= 0 && zeroCostSteps < ZERO_COST_STEP_LIMIT) {
        if (!passExecute && breakpoints.mayHitExecute(cpu.PC) &&
            breakpoints.hit(BreakKind::Execute, cpu.PC, 0, cpu, watch.peek))
            return {RunEnd::Breakpoint, BreakEvent{BreakKind::Execute, cpu.PC, cpu.PC, 0}};
        passExecute = false;
        if (options.trace) (*options.trace)(cpu);
        watch.before = cpu;
        watch.hit.reset();
        if (breakpoints.watchesAccesses() && repeatsBlock(cpu.PC, watch.peek))
            stepRepetitions(cpu, watch, step);
        else
            step(cpu);
        zeroCostSteps += cpu.cycleBudget == watch.before.cycleBudget;
        if (watch.hit) return {RunEnd::Breakpoint, watch.hit};
        if (options.stop &&
            stopReached(*options.stop, cpu, disassemble(watch.before.PC, watch.peek), watch.before.SP))
            return {RunEnd::StopReached, std::nullopt};
    }
    const uint16_t interruptedAt = cpu.PC;
    const bool accepted = cpu.IFF & IFF_1;
    cpu.cycleBudget = cpu.cyclesPerFrame;
    const bool watched = accepted && breakpoints.watchesFrameInterrupt() &&
                         breakpoints.hit(BreakKind::FrameInterrupt, 0, 0, cpu, watch.peek);
    raiseInterrupt(cpu, bus, INT_FRAME);
    if (watched) return {RunEnd::Breakpoint, BreakEvent{BreakKind::FrameInterrupt, interruptedAt, 0, 0}};
    return {RunEnd::FrameDone, std::nullopt};
}
