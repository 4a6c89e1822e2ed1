#pragma once

#include "host/host_options.h"

#include <string>

// Powers the machine on from the ROM and font files of the options. A file that cannot be
// opened is named on stderr with the reason, and Pelmo's own open ROM or font takes its place.
void powerOnWithFallbacks(const HostOptions& options);

// The ROM and character set the last power-on used: a file's path, or empty for Pelmo's own.
struct MachineImagesInUse {
    std::string romFile;
    std::string fontFile;
};
MachineImagesInUse machineImagesInUse();

// Powers the machine on again from the same files, with the hardware it has now (Machine / Reset).
void resetMachine();
