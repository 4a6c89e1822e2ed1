#include "host/debug_session.h"

#include "host/frame_loop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

TraceFile& trace = desktop.trace;

bool writeTraceLine(void*, const std::string& line) {
    return trace.file != nullptr && std::fputs(line.c_str(), trace.file) != EOF;
}

// Closed as soon as the trace is done.
bool closeTrace(void*) {
    const bool closed = trace.file == nullptr || std::fclose(trace.file) == 0;
    trace.file = nullptr;
    return closed;
}

void reportBreak(void*, const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

} // namespace

const SymbolTable* sessionSymbols() {
    return debugSymbols(debugSession);
}

bool startDebugSession(DebugOptions& options, std::string& error) {
    DebugSession& s = debugSession;
    s.symbols = std::move(options.symbols);
    s.symbolsFile = options.symbolsLoadedFrom;
    s.breakpoints = std::move(options.breakpoints);
    s.onBreak = options.onBreak;
    s.traceWindow = options.traceWindow;
    s.traceLine = writeTraceLine;
    s.traceEnded = closeTrace;
    s.reportBreak = reportBreak;
    trace.path = options.tracePath;
    if (trace.path.empty()) return true;
    trace.file = std::fopen(trace.path.c_str(), "w");
    if (trace.file == nullptr) {
        error = "--trace " + trace.path + ": " + std::strerror(errno);
        return false;
    }
    s.traceOn = true;
    return true;
}

bool finishDebugSession(std::string& error) {
    DebugSession& s = debugSession;
    if (!closeTrace(nullptr)) s.traceFailed = true;
    s.traceOn = false;
    if (!s.traceFailed) return true;
    error = "--trace " + trace.path + ": the trace could not be written";
    return false;
}

bool runHostMachineFrame(VzMachine& m, bool scanKeys) {
    return runDebuggedFrame(debugSession, m, scanKeys);
}

void pauseMachine() {
    pauseDebugged(debugSession, hostMachine);
}

void resumeMachine() {
    resumeDebugged(debugSession);
}

void stepMachine(const StopCondition& stop) {
    stepDebugged(debugSession, stop);
}

void machineStateReplaced() {
    debuggedStateReplaced(debugSession);
}
