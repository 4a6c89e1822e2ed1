// The keys and pads of each frame: the keyboard callback's events, the keyboard as polled and the
// pads by their modes, all through the machine's one key table; and the options that change them.
#pragma once

#include "libretro/core_record.h"

#include <cstdint>

// The keyboard callback the front end is given.
void keyboardEvent(bool down, unsigned keycode, uint32_t character, uint16_t modifiers);

// Before each frame: the keyboard as polled, the pads' keys and the joysticks they hold.
void pollInput(CoreRecord& core);

// Before each frame: options the front end changed. The pads' take effect at once, the machine's
// at the next reset, which a message says.
void takeOptionChanges(CoreRecord& core);
