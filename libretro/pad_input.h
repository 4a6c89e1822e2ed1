// The front end's joypads on the VZ: each pad is a VZ joystick, or presses VZ keys for the many
// games that read only the keyboard, or both. Which key each button presses is a core option of
// its own (core_options.h).
#pragma once

#include "libretro/libretro_api.h"

#include <cstdint>

enum class PadMode : uint8_t {
    Joystick, // the pad is the VZ joystick of its port
    Keys,     // its buttons press the keys of the mapping
    Both,
};

constexpr int PAD_COUNT = 2; // the VZ joystick interface has two

// The buttons of a pad that are down, bit n for button id n.
using PadButtons = uint16_t;

constexpr bool buttonDown(PadButtons buttons, unsigned id) {
    return (buttons >> id & 1) != 0;
}

// The VZ joystick held by a pad: the D-pad, fire on B or Y, the second ("arm") button on A or X.
uint8_t joystickFromPad(PadButtons buttons);

// The host key each button presses in Keys mode; 0 for none.
struct PadKeyMap {
    uint8_t keys[retro::JOYPAD_BUTTON_COUNT]{};
};

// Adds the keys the pressed buttons map to into a host key state (0x80 for down).
void pressPadKeys(PadButtons buttons, const PadKeyMap& map, uint8_t keyState[256]);
