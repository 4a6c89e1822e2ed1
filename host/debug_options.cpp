/*
 * Collects the debugger's options in two steps. applyDebugOption checks each value as far as it
 * can by itself and stores it in DebugOptions; finishDebugOptions runs once after the last of
 * them, loads the symbols and only then parses the stored breakpoint texts against them. Both stop
 * at the first error and put it in message.
 */
#include "host/debug_options.h"

namespace {

struct BreakOption {
    std::string_view name;
    BreakKind kind;
};

// Searched in both directions: by name while options are read, by kind to name the option in a
// late error.
constexpr BreakOption BREAK_OPTIONS[] = {
    {"--break", BreakKind::Execute},     {"--break-read", BreakKind::Read},
    {"--break-write", BreakKind::Write}, {"--break-in", BreakKind::PortIn},
    {"--break-out", BreakKind::PortOut},
};

std::string_view breakOptionName(BreakKind kind) {
    for (const BreakOption& option : BREAK_OPTIONS)
        if (option.kind == kind) return option.name;
    return "--break";
}

} // namespace

bool applyDebugOption(std::string_view name, std::string_view value, DebugOptions& options,
                      std::string& message) {
    for (const BreakOption& option : BREAK_OPTIONS) {
        if (option.name != name) continue;
        if (value.empty()) {
            message = std::string(name) + ": the address is empty";
            return false;
        }
        // Kept as text, since a label in it can't be looked up before the symbols are loaded.
        // These options may be repeated.
        options.breakTexts.emplace_back(option.kind, std::string(value));
        return true;
    }
    // The others say one thing each: a second one would silently replace the first.
    const std::string mark = std::string(name) + " ";
    // The trailing space in the mark tells names with a common start apart: after --trace-frames
    // the string holds "--trace-frames ", in which "--trace " is not found.
    if (options.givenOnce.find(mark) != std::string::npos) {
        message = std::string(name) + " is given twice";
        return false;
    }
    options.givenOnce += mark;
    if (name == "--on-break") {
        if (value == "exit")
            options.onBreak = OnBreak::Exit;
        else if (value == "dump")
            options.onBreak = OnBreak::Dump;
        else if (value == "continue")
            options.onBreak = OnBreak::Continue;
        else {
            message = "--on-break: '" + std::string(value) + "' is none of exit, dump, continue";
            return false;
        }
        return true;
    }
    if (name == "--symbols" || name == "--trace") {
        if (value.empty()) {
            message = std::string(name) + ": the file name is empty";
            return false;
        }
        (name == "--symbols" ? options.symbolsPath : options.tracePath) = value;
        return true;
    }
    std::string error;
    // Whatever name gets this far and is not --trace-frames is read as a trace count, so a new
    // option needs its own branch above.
    const bool parsed = name == "--trace-frames" ? parseTraceFrames(value, options.traceWindow, error)
                                                 : parseTraceCount(value, options.traceWindow, error);
    if (!parsed) {
        message = std::string(name) + ": " + error;
        return false;
    }
    options.traceLimited = true;
    return true;
}

bool finishDebugOptions(DebugOptions& options, const std::string& programFile, std::string& message) {
    if (options.traceLimited && options.tracePath.empty()) {
        message = "--trace-frames and --trace-count limit a trace: they need --trace FILE";
        return false;
    }
    std::string symbolsPath = options.symbolsPath;
    // symbolsPath is empty here, so any() comes down to a breakpoint or a trace. Finding no file
    // is no error, but one that is found and does not load ends the start like a named one.
    if (symbolsPath.empty() && options.any() && !programFile.empty())
        symbolsPath = findSymbolFileBeside(programFile).value_or("");
    if (!symbolsPath.empty()) {
        SymbolFileError error;
        if (!loadSymbolFile(symbolsPath, options.symbols, error)) {
            message = "symbols: " + describeSymbolFileError(symbolsPath, error);
            return false;
        }
        options.symbolsLoadedFrom = symbolsPath;
    }
    const SymbolTable* symbols = options.symbolsLoadedFrom.empty() ? nullptr : &options.symbols;
    for (const auto& [kind, text] : options.breakTexts) {
        std::string error;
        std::optional<Breakpoint> breakpoint = parseBreakpoint(kind, text, symbols, error);
        if (!breakpoint) {
            message = std::string(breakOptionName(kind)) + " '" + text + "': " + error;
            return false;
        }
        // Breakpoints before a faulty one have already been added when this returns false.
        options.breakpoints.add(std::move(*breakpoint));
    }
    return true;
}
