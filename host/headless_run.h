#pragma once

#include "host/host_options.h"

// Runs the machine without a window or a display server, frames as fast as they go, until
// --frames is reached; then writes the screenshot. Returns the exit code.
int runHeadless(const HostOptions& options);
