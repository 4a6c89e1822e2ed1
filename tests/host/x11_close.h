#pragma once

#include <string>

// Asks the window to close as a window manager's close button does: a WM_DELETE_WINDOW
// message. Xvfb runs no window manager, so the test sends it itself. False when the display
// cannot be opened or the window id is not a number.
bool requestWindowClose(const std::string& display, const std::string& windowId);
