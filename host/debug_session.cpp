/*
 * Connects the command line's debug options and the trace file to the debug session in
 * desktop.debug. startDebugSession fills the session and hands it the three callbacks above it;
 * the remaining functions pass frames and controls on to that session, and finishDebugSession
 * closes the trace at the end.
 */
#include "host/debug_session.h"

#include "host/frame_loop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool writeTraceLine(void*, const std::string& line) {
    return desktop.trace.file != nullptr && std::fputs(line.c_str(), desktop.trace.file) != EOF;
}

// Closed as soon as the trace is done.
bool closeTrace(void*) {
    // fclose writes out what is still buffered, so a full disk may show only here. A file already
    // closed counts as success, which lets finishDebugSession call this again.
    const bool closed = desktop.trace.file == nullptr || std::fclose(desktop.trace.file) == 0;
    desktop.trace.file = nullptr;
    return closed;
}

void reportBreak(void*, const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

} // namespace

const SymbolTable* sessionSymbols() {
    return debugSymbols(desktop.debug);
}

bool startDebugSession(DebugOptions& options, std::string& error) {
    DebugSession& s = desktop.debug;
    // The symbols and breakpoints are moved out, so options no longer holds them afterwards.
    s.symbols = std::move(options.symbols);
    s.symbolsFile = options.symbolsLoadedFrom;
    s.breakpoints = std::move(options.breakpoints);
    s.onBreak = options.onBreak;
    s.traceWindow = options.traceWindow;
    s.traceLine = writeTraceLine;
    s.traceEnded = closeTrace;
    s.reportBreak = reportBreak;
    desktop.trace.path = options.tracePath;
    if (desktop.trace.path.empty()) return true;
    desktop.trace.file = std::fopen(desktop.trace.path.c_str(), "w");
    if (desktop.trace.file == nullptr) {
        error = "--trace " + desktop.trace.path + ": " + std::strerror(errno);
        return false;
    }
    // Set only once the file is open; without a trace path or after a failed fopen it is left
    // alone.
    s.traceOn = true;
    return true;
}

bool finishDebugSession(std::string& error) {
    DebugSession& s = desktop.debug;
    // An earlier traceFailed is kept, so a failure during the run is reported even when the close
    // succeeds.
    if (!closeTrace(nullptr)) s.traceFailed = true;
    s.traceOn = false;
    if (!s.traceFailed) return true;
    error = "--trace " + desktop.trace.path + ": the trace could not be written";
    return false;
}

bool runHostMachineFrame(VzMachine& m, bool scanKeys) {
    return runDebuggedFrame(desktop.debug, m, scanKeys);
}

void pauseMachine() {
    pauseDebugged(desktop.debug, desktop.session.machine);
}

void resumeMachine() {
    resumeDebugged(desktop.debug);
}

void stepMachine(const StopCondition& stop) {
    stepDebugged(desktop.debug, stop);
}

void machineStateReplaced() {
    debuggedStateReplaced(desktop.debug);
}
