// The debugger's command-line options: breakpoints, what a hit does, a trace, a symbol file. The
// option parser hands each of them here as it meets them; once the whole command line is read,
// finishDebugOptions loads the symbols and parses the breakpoints, which may name them.
#pragma once

#include "debug/breakpoints.h"
#include "debug/symbols.h"
#include "debug/trace_window.h"
#include "session/debug_session.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DebugOptions {
    std::vector<std::pair<BreakKind, std::string>> breakTexts; // as given, in order
    OnBreak onBreak = OnBreak::Exit;
    std::string symbolsPath; // --symbols; empty: the file beside the program, when there is one
    std::string tracePath;   // empty: no trace
    TraceWindow traceWindow;
    bool traceLimited = false; // --trace-frames or --trace-count given
    std::string givenOnce;     // the names of the options but --break..., each followed by a space

    // Filled by finishDebugOptions.
    SymbolTable symbols;
    std::string symbolsLoadedFrom; // empty: no symbol file
    BreakpointList breakpoints;

    // Whether any debugging option was given: only then is a symbol file looked for.
    bool any() const { return !breakTexts.empty() || !tracePath.empty() || !symbolsPath.empty(); }
};

// Takes the value of an option that HOST_OPTIONS gives to the debugger; false with the message set
// when it is malformed by itself.
bool applyDebugOption(std::string_view name, std::string_view value, DebugOptions& options,
                      std::string& message);
// Loads the symbol file (the one named, or when a debugging option is given the one beside the
// program file), then parses the breakpoints. False with the message naming the option and the
// column, or the file and the line.
bool finishDebugOptions(DebugOptions& options, const std::string& programFile, std::string& message);
