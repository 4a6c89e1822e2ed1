// The debugger's side of the frame loop, for every front end. While a breakpoint, a trace or a
// step is active, each frame of the machine runs under the debugger's eye (debug/watched_run.h,
// on the machine's watched bus, vz_watched_bus.h) and may stop between two instructions;
// otherwise the plain frame runs and pays nothing for the debugger. The session writes no file:
// the trace's lines and the reports of a break the front end lets pass go to its callbacks.
// Its own library (pelmo_session_debug), so that a front end without a debugger builds no
// watched loop.
#pragma once

#include "debug/break_report.h"
#include "debug/breakpoints.h"
#include "debug/stepping.h"
#include "debug/symbols.h"
#include "debug/trace_window.h"
#include "machine/vz_machine.h"

#include <cstdint>
#include <optional>
#include <string>

enum class OnBreak : uint8_t {
    Exit,     // stop: headless, the registers and the break line, exit status 6; in the window, the debugger
    Dump,     // the break line, the registers and the bytes at HL, SP and PC on stderr, then go on
    Continue, // the break line on stderr, then go on
};

struct DebugSession {
    SymbolTable symbols;
    std::string symbolsFile; // empty: no symbols
    BreakpointList breakpoints;
    OnBreak onBreak = OnBreak::Exit;

    // The trace: on until its window has passed or a line failed.
    bool traceOn = false;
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

    // The front end's side, each getting context: a trace line with its newline (false when it
    // could not be written), the trace's end once its window has passed (false when that failed),
    // and the report of a break that does not stop the machine (its line, and the dump for Dump).
    void* context = nullptr;
    bool (*traceLine)(void* context, const std::string& line) = nullptr;
    bool (*traceEnded)(void* context) = nullptr;
    void (*reportBreak)(void* context, const std::string& text) = nullptr;
};

const SymbolTable* debugSymbols(const DebugSession& s);
// Memory as the debugger reads it: the image, the keyboard window read without side effects.
MemoryReader machinePeek(const VzMachine& m);

// One frame of the machine, watched or plain; false when the debugger stopped it inside the frame
// (the rest runs with the next call). While paused, it runs nothing and returns false.
bool runDebuggedFrame(DebugSession& s, VzMachine& m, bool scanKeys);

// The debugger's controls: stop now (between frames), go on (giving up a step under way), and the
// steps.
void pauseDebugged(DebugSession& s, VzMachine& m);
void resumeDebugged(DebugSession& s);
void stepDebugged(DebugSession& s, const StopCondition& stop);

// The machine was given a saved state (a state loaded): a frame stopped inside, a step under way
// and what stopped the machine belong to the machine that was, and are given up. A stopped machine
// stays stopped, now at the state's PC.
void debuggedStateReplaced(DebugSession& s);
