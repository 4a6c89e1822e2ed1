#pragma once

#include "host/host_options.h"

#include <string>

// Powers the machine on from the ROM and font files of the options. A file that cannot be
// opened is named on stderr with the reason, and Pelmo's own open ROM or font takes its place.
void powerOnWithFallbacks(const HostOptions& options);

// What the last power-on took its images from: the file's path, or Pelmo's built-in image.
extern std::string romInForce;
extern std::string fontInForce;
