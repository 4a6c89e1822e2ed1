// The debugger's side of the frame loop. While a breakpoint, a trace or a step is active, each
// frame of the host's machine runs under the debugger's eye (debug/watched_run.h) and may stop
// between two instructions; otherwise the plain frame runs and pays nothing for the debugger.
// The headless runner and the window's debugger both drive the machine through this record.
#pragma once

#include "debug/break_report.h"
#include "debug/breakpoints.h"
#include "debug/stepping.h"
#include "debug/symbols.h"
#include "debug/trace_window.h"
#include "host/debug_options.h"
#include "machine/vz_machine.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

struct DebugSession {
    SymbolTable symbols;
    std::string symbolsFile; // empty: no symbols
    BreakpointList breakpoints;
    OnBreak onBreak = OnBreak::Exit;

    std::string tracePath;
    std::FILE* traceFile = nullptr; // open while the trace may still write
    TraceWindow traceWindow;
    uint64_t traceLines = 0;
    bool traceFailed = false;

    uint64_t frame = 0;                  // frames finished since power-on
    std::optional<StopCondition> stop;   // a step or a run to an address under way
    bool insideFrame = false;            // the processor stopped inside a frame
    bool passBreakpoint = false;         // going on from an execution breakpoint at PC
    bool paused = false;                 // stopped: the host runs no frame until resumed
    std::optional<BreakEvent> lastBreak; // what stopped it; none for a step's end or a break
    void (*onPause)() = nullptr;         // the window shows its debugger
    void (*onStateReplaced)() = nullptr; // the window's debugger shows the machine afresh
};

extern DebugSession debugSession;

const SymbolTable* sessionSymbols();
// Memory as the debugger reads it: the image, the keyboard window read without side effects.
MemoryReader machinePeek(const VzMachine& m);

// Takes the breakpoints, the symbols and the trace of the command line; opens the trace file.
bool startDebugSession(DebugOptions& options, std::string& error);
// Closes the trace file; false, with the message set, when it could not be written.
bool finishDebugSession(std::string& error);

// One frame of the machine, watched or plain; false when the debugger stopped it inside the frame
// (the rest runs with the next call). While paused, it runs nothing and returns false.
bool runHostMachineFrame(VzMachine& m, bool scanKeys);

// The window's controls: stop now (between frames), go on (giving up a step under way), and the
// steps.
void pauseMachine();
void resumeMachine();
void stepMachine(const StopCondition& stop);

// The machine was given a saved state (a state loaded): a frame stopped inside, a step under way
// and what stopped the machine belong to the machine that was, and are given up. A stopped machine
// stays stopped, now at the state's PC.
void machineStateReplaced();
