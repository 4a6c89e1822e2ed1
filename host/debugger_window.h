// Debug / Debugger: a window beside the screen with the processor's registers and flags, the
// disassembly around PC, a memory view, the stack and the breakpoints, and the controls that run,
// stop and step the machine (debug_session.h). Everything in it can be edited while the machine
// stands still; bad input is shown in its status line and changes nothing.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Makes a breakpoint hit or a finished step stop the frames and bring up the debugger window.
void installDebugger();
// Opens the window beside the main window, or raises it.
void openDebuggerWindow();
// The window, or null while it is closed.
QWidget* debuggerWindow();

// Where the debugger goes beside the window at `beside` within the screen's `room`, sizes with
// their frames: to its right where the least size fits there, else to its left, else below it,
// else above it, each as near the wanted size as the room allows; with no room on any side, over
// it on the side with more room. Always on the screen where it fits.
QRect placeBeside(const QRect& beside, const QSize& least, const QSize& wanted, const QRect& room);
