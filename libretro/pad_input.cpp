/*
 * Turns one pad's held buttons into VZ joystick bits or host key presses; nothing is kept between
 * calls.
 */
#include "libretro/pad_input.h"

#include "machine/joysticks.h"

namespace {

struct PadJoystickInput {
    unsigned button;
    uint8_t input;
};

constexpr PadJoystickInput PAD_JOYSTICK_INPUTS[] = {
    {retro::JOYPAD_UP, JOY_UP},       {retro::JOYPAD_DOWN, JOY_DOWN}, {retro::JOYPAD_LEFT, JOY_LEFT},
    {retro::JOYPAD_RIGHT, JOY_RIGHT}, {retro::JOYPAD_B, JOY_FIRE},    {retro::JOYPAD_Y, JOY_FIRE},
    {retro::JOYPAD_A, JOY_ARM},       {retro::JOYPAD_X, JOY_ARM},
};

} // namespace

uint8_t joystickFromPad(PadButtons buttons) {
    uint8_t held = 0;
    for (const PadJoystickInput& entry : PAD_JOYSTICK_INPUTS) {
        // The bits are ORed, so B and Y held together still give one JOY_FIRE.
        if (buttonDown(buttons, entry.button)) held |= entry.input;
    }
    return held;
}

void pressPadKeys(PadButtons buttons, const PadKeyMap& map, uint8_t keyState[256]) {
    for (unsigned button = 0; button < retro::JOYPAD_BUTTON_COUNT; ++button) {
        // Keys are only added: a released button clears nothing, so keys already down in keyState
        // stay down.
        if (buttonDown(buttons, button) && map.keys[button] != 0) keyState[map.keys[button]] = 0x80;
    }
}
