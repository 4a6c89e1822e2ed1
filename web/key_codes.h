// The browser's names of key positions (KeyboardEvent.code) as the DIK scan codes of keyState:
// both name physical positions of the US layout, so a key is the same key whatever layout the
// user has.
#pragma once

#include <cstdint>

// 0 for a code with no DIK position.
uint8_t dikFromKeyCode(const char* code);
