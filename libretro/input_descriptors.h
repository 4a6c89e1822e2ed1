// What the pads' buttons do, as the front end shows it: the input descriptors of each pad's mode
// and keys, and the controller types of the two ports.
#pragma once

#include "libretro/core_options.h"

void announceControllers(retro::EnvironmentFunction environment);
// Again whenever the pads' modes or keys change.
void announceInputDescriptors(retro::EnvironmentFunction environment, const CoreSettings& settings);
