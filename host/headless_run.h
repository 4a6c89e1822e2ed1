#pragma once

#include "host/host_options.h"

// Runs the machine without a window or a display server, frames as fast as they go, until
// --frames is reached or a breakpoint stops it; then writes the screenshot. Returns the exit code.
// The debugger's breakpoints and symbols are moved out of the options.
int runHeadless(HostOptions& options);
