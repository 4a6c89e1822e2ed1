/*
 * Runs a machine's frames either plainly or under watch, and can hold the machine between two
 * instructions. runDebuggedFrame chooses on each call: with nothing to watch for it hands over to
 * runMachineFrame, otherwise it runs the processor's part through runWatchedPart, between
 * beginMachineFrame and endMachineFrame. DebugSession carries the state from call to call, so a
 * frame stopped in its middle goes on with the first call after resumeDebugged or stepDebugged.
 */
#include "session/debug_session.h"

#include "debug/trace_format.h"
#include "debug/watched_run.h"
#include "session/vz_watched_bus.h"

#include <algorithm>

namespace {

bool anyEnabled(const BreakpointList& list) {
    return std::any_of(list.all().begin(), list.all().end(), [](const Breakpoint& b) { return b.enabled; });
}

// traceEnded is called once per trace, after a failed line as well as after a passed window,
// because traceOn is cleared right behind it.
bool traceRunning(DebugSession& s) {
    if (!s.traceOn) return false;
    if (!s.traceWindow.finished(s.frame, s.traceLines) && !s.traceFailed) return true;
    // Ended as soon as it is done, so that the frames after it run plain.
    if (s.traceEnded != nullptr && !s.traceEnded(s.context)) s.traceFailed = true;
    s.traceOn = false;
    return false;
}

// A half-done frame has to go on watched even when its breakpoints are gone, since runMachineFrame
// would begin a new one. The order counts too: traceRunning may end the trace, and it is not
// reached during a half-done frame or a step, so the end then waits for a later frame.
bool watching(DebugSession& s) {
    return s.insideFrame || s.stop || traceRunning(s) || anyEnabled(s.breakpoints);
}

void writeTraceLine(DebugSession& s, VzMachine& m, const CpuState& cpu) {
    if (!s.traceOn || !s.traceWindow.includes(s.frame, s.traceLines)) return;
    const std::string line =
        formatTraceLine(cpu, machinePeek(m), debugSymbols(s), s.frame, cpu.cyclesPerFrame - cpu.cycleBudget) +
        "\n";
    if (s.traceLine == nullptr || !s.traceLine(s.context, line)) s.traceFailed = true;
    ++s.traceLines;
}

// Stops the machine where it is; the picture shows the frame as far as the processor has drawn it.
void pauseHere(DebugSession& s, VzMachine& m) {
    s.paused = true;
    composeFrame(m);
    presentFrame(m);
    if (s.onPause != nullptr) s.onPause();
}

void reportHit(DebugSession& s, VzMachine& m, const BreakEvent& hit) {
    if (s.reportBreak == nullptr) return;
    std::string text = breakLine(hit, debugSymbols(s)) + "\n";
    if (s.onBreak == OnBreak::Dump) text += breakDump(m.cpu, machinePeek(m));
    s.reportBreak(s.context, text);
}

// Runs the processor's part of the frame under watch; false when it stopped inside the frame.
bool runWatchedPart(DebugSession& s, VzMachine& m) {
    AccessWatch watch(s.breakpoints, machinePeek(m));
    const std::function<void(const CpuState&)> trace = [&s, &m](const CpuState& cpu) {
        writeTraceLine(s, m, cpu);
    };
    VzMachine* const outer = runningMachine;
    // The core's hooks find the machine through this pointer; the previous one is put back on the
    // way out.
    runningMachine = &m;
    VzWatchedBus bus{VzBus{m}, watch};
    bool finished = false;
    for (;;) {
        WatchedRunOptions options;
        // This points into the session, so s.stop may be reset only after the run has returned. A
        // hit that is let pass leaves it set, and the step goes on.
        options.stop = s.stop ? &*s.stop : nullptr;
        options.passBreakpointAtStart = s.passBreakpoint;
        options.trace = s.traceOn ? &trace : nullptr;
        const WatchedRunResult result = runWatchedFrame(
            m.cpu, bus, watch, [&bus](CpuState& cpu) { executeOne(cpu, bus); }, options);
        // The pass holds for one run only.
        s.passBreakpoint = false;
        if (result.end == RunEnd::FrameDone) {
            finished = true;
            break;
        }
        if (result.end == RunEnd::StopReached) {
            s.stop.reset();
            s.lastBreak.reset();
            s.paused = true;
            break;
        }
        const BreakEvent& hit = *result.hit;
        // Without this, going on would meet the same breakpoint again before its instruction has
        // run.
        s.passBreakpoint = hit.kind == BreakKind::Execute;
        if (s.onBreak != OnBreak::Exit) {
            reportHit(s, m, hit);
            // The interrupt ends the frame, so another run here would skip endMachineFrame.
            if (hit.kind == BreakKind::FrameInterrupt) {
                finished = true;
                break;
            }
            continue;
        }
        s.stop.reset();
        s.lastBreak = hit;
        s.paused = true;
        finished = hit.kind == BreakKind::FrameInterrupt; // the interrupt ends the frame
        break;
    }
    runningMachine = outer;
    return finished;
}

} // namespace

const SymbolTable* debugSymbols(const DebugSession& s) {
    return s.symbolsFile.empty() ? nullptr : &s.symbols;
}

MemoryReader machinePeek(const VzMachine& m) {
    return [&m](uint16_t address) -> uint8_t {
        // The mask keeps the top five bits, which picks a 2 KB window: 0x6ABC gives 0x6800, 0x7000
        // stays 0x7000. The reader holds m by reference and must not outlive it.
        if ((address & 0xF800) == KEYBOARD_WINDOW_START) return readKeyboardMatrix(m, address);
        return m.memoryImage[address];
    };
}

bool runDebuggedFrame(DebugSession& s, VzMachine& m, bool scanKeys) {
    if (s.paused) return false;
    if (!watching(s)) {
        runMachineFrame(m, scanKeys);
        ++s.frame;
        return true;
    }
    // Skipped when going on inside a frame, which would otherwise scan the keyboard and start the
    // latch's log a second time.
    if (!s.insideFrame) beginMachineFrame(m, scanKeys);
    s.insideFrame = true;
    const bool finished = runWatchedPart(s, m);
    if (finished) {
        s.insideFrame = false;
        endMachineFrame(m);
        ++s.frame;
    }
    // Comes after the frame is closed and counted, so a stop at the frame interrupt returns true
    // although the session is now paused.
    if (s.paused) pauseHere(s, m);
    return finished;
}

void pauseDebugged(DebugSession& s, VzMachine& m) {
    if (s.paused) return;
    s.lastBreak.reset();
    pauseHere(s, m);
}

// From a stop the instruction at PC runs first, though an execution breakpoint sits on it. A step
// still under way is given up: run means run.
void resumeDebugged(DebugSession& s) {
    if (s.paused) s.passBreakpoint = true;
    s.paused = false;
    s.stop.reset();
    s.lastBreak.reset();
}

void stepDebugged(DebugSession& s, const StopCondition& stop) {
    // Must come first, because resuming clears s.stop.
    resumeDebugged(s);
    s.stop = stop;
}

void debuggedStateReplaced(DebugSession& s) {
    s.insideFrame = false;
    s.passBreakpoint = false;
    s.stop.reset();
    s.lastBreak.reset();
    if (s.onStateReplaced != nullptr) s.onStateReplaced();
}
