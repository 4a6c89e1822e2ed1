#include "host/debug_session.h"

#include "debug/trace_format.h"
#include "debug/watched_run.h"
#include "host/frame_loop.h"
#include "machine/vz_watched_bus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

DebugSession debugSession;

namespace {

bool anyEnabled(const BreakpointList& list) {
    return std::any_of(list.all().begin(), list.all().end(), [](const Breakpoint& b) { return b.enabled; });
}

bool traceRunning() {
    DebugSession& s = debugSession;
    if (s.traceFile == nullptr) return false;
    if (!s.traceWindow.finished(s.frame, s.traceLines) && !s.traceFailed) return true;
    // Closed as soon as it is done, so that the frames after it run plain.
    if (std::fclose(s.traceFile) != 0) s.traceFailed = true;
    s.traceFile = nullptr;
    return false;
}

bool watching() {
    return debugSession.insideFrame || debugSession.stop || traceRunning() ||
           anyEnabled(debugSession.breakpoints);
}

void writeTraceLine(VzMachine& m, const CpuState& cpu) {
    DebugSession& s = debugSession;
    if (s.traceFile == nullptr || !s.traceWindow.includes(s.frame, s.traceLines)) return;
    const std::string line = formatTraceLine(cpu, machinePeek(m), sessionSymbols(), s.frame,
                                             cpu.cyclesPerFrame - cpu.cycleBudget) +
                             "\n";
    if (std::fputs(line.c_str(), s.traceFile) == EOF) s.traceFailed = true;
    ++s.traceLines;
}

// Stops the machine where it is; the picture shows the frame as far as the processor has drawn it.
void pauseHere(VzMachine& m) {
    debugSession.paused = true;
    composeFrame(m);
    presentFrame(m);
    if (debugSession.onPause != nullptr) debugSession.onPause();
}

void reportHit(VzMachine& m, const BreakEvent& hit) {
    std::fprintf(stderr, "%s\n", breakLine(hit, sessionSymbols()).c_str());
    if (debugSession.onBreak == OnBreak::Dump) std::fputs(breakDump(m.cpu, machinePeek(m)).c_str(), stderr);
}

// Runs the processor's part of the frame under watch; false when it stopped inside the frame.
bool runWatchedPart(VzMachine& m) {
    DebugSession& s = debugSession;
    AccessWatch watch(s.breakpoints, machinePeek(m));
    const std::function<void(const CpuState&)> trace = [&m](const CpuState& cpu) { writeTraceLine(m, cpu); };
    VzMachine* const outer = runningMachine;
    runningMachine = &m;
    VzWatchedBus bus{VzBus{m}, watch};
    bool finished = false;
    for (;;) {
        WatchedRunOptions options;
        options.stop = s.stop ? &*s.stop : nullptr;
        options.passBreakpointAtStart = s.passBreakpoint;
        options.trace = s.traceFile != nullptr ? &trace : nullptr;
        const WatchedRunResult result = runWatchedFrame(
            m.cpu, bus, watch, [&bus](CpuState& cpu) { executeOne(cpu, bus); }, options);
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
        s.passBreakpoint = hit.kind == BreakKind::Execute;
        if (s.onBreak != OnBreak::Exit) {
            reportHit(m, hit);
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

const SymbolTable* sessionSymbols() {
    return debugSession.symbolsFile.empty() ? nullptr : &debugSession.symbols;
}

MemoryReader machinePeek(const VzMachine& m) {
    return [&m](uint16_t address) -> uint8_t {
        if ((address & 0xF800) == KEYBOARD_WINDOW_START) return readKeyboardMatrix(m, address);
        return m.memoryImage[address];
    };
}

bool startDebugSession(DebugOptions& options, std::string& error) {
    DebugSession& s = debugSession;
    s.symbols = std::move(options.symbols);
    s.symbolsFile = options.symbolsLoadedFrom;
    s.breakpoints = std::move(options.breakpoints);
    s.onBreak = options.onBreak;
    s.traceWindow = options.traceWindow;
    s.tracePath = options.tracePath;
    if (s.tracePath.empty()) return true;
    s.traceFile = std::fopen(s.tracePath.c_str(), "w");
    if (s.traceFile == nullptr) {
        error = "--trace " + s.tracePath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool finishDebugSession(std::string& error) {
    DebugSession& s = debugSession;
    if (s.traceFile != nullptr && std::fclose(s.traceFile) != 0) s.traceFailed = true;
    s.traceFile = nullptr;
    if (!s.traceFailed) return true;
    error = "--trace " + s.tracePath + ": the trace could not be written";
    return false;
}

bool runHostMachineFrame(VzMachine& m, bool scanKeys) {
    DebugSession& s = debugSession;
    if (s.paused) return false;
    if (!watching()) {
        runMachineFrame(m, scanKeys);
        ++s.frame;
        return true;
    }
    if (!s.insideFrame) beginMachineFrame(m, scanKeys);
    s.insideFrame = true;
    const bool finished = runWatchedPart(m);
    if (finished) {
        s.insideFrame = false;
        endMachineFrame(m);
        ++s.frame;
    }
    if (s.paused) pauseHere(m);
    return finished;
}

void pauseMachine() {
    if (debugSession.paused) return;
    debugSession.lastBreak.reset();
    pauseHere(hostMachine);
}

// From a stop the instruction at PC runs first, though an execution breakpoint sits on it. A step
// still under way is given up: run means run.
void resumeMachine() {
    if (debugSession.paused) debugSession.passBreakpoint = true;
    debugSession.paused = false;
    debugSession.stop.reset();
    debugSession.lastBreak.reset();
}

void stepMachine(const StopCondition& stop) {
    resumeMachine();
    debugSession.stop = stop;
}

void machineStateReplaced() {
    DebugSession& s = debugSession;
    s.insideFrame = false;
    s.passBreakpoint = false;
    s.stop.reset();
    s.lastBreak.reset();
    if (s.onStateReplaced != nullptr) s.onStateReplaced();
}
