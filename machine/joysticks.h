// The joystick interface on input ports 0x20-0x2F. As with the keyboard, each 0 bit among A0-A3
// selects a group and the read is the AND of the selected groups (255 when none): A0 joystick 1's
// directions and fire, A1 its second ("arm") button, A2 and A3 the same for joystick 2. A held
// input reads 0: bit 0 up, 1 down, 2 left, 3 right, 4 fire; an arm group has its button on bit 4.
#pragma once

#include <cstdint>

// What one joystick holds, as a set of these bits.
enum JoystickInput : uint8_t {
    JOY_UP = 0x01,
    JOY_DOWN = 0x02,
    JOY_LEFT = 0x04,
    JOY_RIGHT = 0x08,
    JOY_FIRE = 0x10,
    JOY_ARM = 0x20,
};
constexpr uint8_t JOY_STICK_AND_FIRE = JOY_UP | JOY_DOWN | JOY_LEFT | JOY_RIGHT | JOY_FIRE;

constexpr bool isJoystickPort(uint16_t port) {
    return (port & 0xF0) == 0x20;
}

// The read of a joystick port with both joysticks' held inputs; nothing held reads 255.
constexpr uint8_t readJoystickPort(uint16_t port, const uint8_t held[2]) {
    uint8_t value = 0xFF;
    for (int stick = 0; stick < 2; ++stick) {
        if ((port & 1 << 2 * stick) == 0) value &= static_cast<uint8_t>(~(held[stick] & JOY_STICK_AND_FIRE));
        if ((port & 2 << 2 * stick) == 0 && (held[stick] & JOY_ARM) != 0)
            value &= static_cast<uint8_t>(~JOY_FIRE);
    }
    return value;
}
