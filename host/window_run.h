#pragma once

#include "host/host_options.h"

inline constexpr char KEYBOARD_ERROR_TEXT[] = "Error Initializing DirectInput";
inline constexpr char KEYBOARD_ERROR_CAPTION[] = "Pelmo";

// The desktop program's start-up, in its fixed order: the window and frame, pacing, the keyboard
// source, power-on, then the frame loop until the window is closed. The sound and tape files are
// opened before all that, so that one that fails ends the run before a window opens. Needs a
// QApplication. Returns the exit code: 1 after a normal end, -1 when start-up failed, 5 when a
// sound or tape file failed.
int runWindowed(const HostOptions& options);

// From now on desktop.appActive follows the application's activation, and the keyboard source with it.
void followApplicationActivation();

// The error box of a keyboard source that cannot be set up; it has no owner window.
void showKeyboardError();
