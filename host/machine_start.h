#pragma once

#include "host/host_options.h"

// Powers the machine on from the ROM and font files of the options. A file that cannot be
// opened is named on stderr with the reason, and Pelmo's own open ROM or font takes its place.
void powerOnWithFallbacks(const HostOptions& options);
