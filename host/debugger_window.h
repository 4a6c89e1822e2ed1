// Debug / Debugger: a window beside the screen with the processor's registers and flags, the
// disassembly around PC, a memory view, the stack and the breakpoints, and the controls that run,
// stop and step the machine (debug_session.h). Everything in it can be edited while the machine
// stands still; bad input is shown in its status line and changes nothing.
#pragma once

class QWidget;

// Makes a breakpoint hit or a finished step stop the frames and bring up the debugger window.
void installDebugger();
// Opens the window beside the main window, or raises it.
void openDebuggerWindow();
// The window, or null while it is closed.
QWidget* debuggerWindow();
