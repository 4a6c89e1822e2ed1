// The front end's key codes as the machine's host keys (DIK scan codes of the US layout, which
// the machine's key table maps onto the VZ matrix).
#pragma once

#include <cstdint>
#include <span>

// The host key of a key code; 0 for a key the machine does not read.
uint8_t dikFromRetroKey(unsigned keycode);

// Every key code that has a host key, for polling the keyboard: the code and its key.
struct RetroKey {
    unsigned keycode;
    uint8_t dik;
};
std::span<const RetroKey> retroKeys();
