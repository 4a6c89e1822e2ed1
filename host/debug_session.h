// The desktop's debug session (session/debug_session.h): the breakpoints, symbols and trace of
// the command line, the trace written to its file, the reports of a break on stderr. The headless
// runner and the window's debugger both drive the machine through this record.
#pragma once

#include "host/debug_options.h"
#include "host/desktop_host.h"
#include "session/debug_session.h"

#include <string>

const SymbolTable* sessionSymbols();

// Takes the breakpoints, the symbols and the trace of the command line; opens the trace file.
bool startDebugSession(DebugOptions& options, std::string& error);
// Closes the trace file; false, with the message set, when it could not be written.
bool finishDebugSession(std::string& error);

// The session's debugged frame and controls on the desktop's machine.
bool runHostMachineFrame(VzMachine& m, bool scanKeys);
void pauseMachine();
void resumeMachine();
void stepMachine(const StopCondition& stop);
void machineStateReplaced();
