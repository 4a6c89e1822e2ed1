// Options / Keyboard: a window that draws the VZ keyboard from the machine's key table
// (VZ_KEY_MATRIX, VZ_EXTRA_KEYS and the symbols of the key legend), each VZ key with the host
// key that gives it, and the host keys that press CTRL with a VZ key.
#pragma once

#include <QString>
#include <cstdint>

inline constexpr char KEYBOARD_WINDOW_NAME[] = "keyboardWindow";

// The host key at a DIK scan code as the user reads it ("A", "'", "Left Shift"); empty for none.
QString hostKeyName(uint8_t dik);
// The VZ key's own legend at that position: the letter or digit, ":", "SHIFT", "RETURN".
QString vzKeyName(uint8_t dik);

// Shows the window (one at a time, not modal: the machine runs on beside it).
void showKeyboardWindow();
