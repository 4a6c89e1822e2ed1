// The keyboard as the machine reads it: a front end's key press and release events fill a
// held-key array indexed by DIK code, and readKeyboardState (the machine's key state in,
// MachineHost::readKeyboardState, with the source as its context) copies it into the machine's
// keyState, together with the key the typing feed holds down.
#pragma once

#include <cstdint>

// Status codes in the manner of the system's keyboard device: 0 success, negative failure.
constexpr int32_t KEYBOARD_NO_WINDOW = static_cast<int32_t>(0x80070006u); // invalid handle
constexpr int32_t KEYBOARD_NOT_ACQUIRED = static_cast<int32_t>(0x8007000Cu);

constexpr uint8_t TAP_SCANS = 2; // a key pressed at all counts as down for at least this many scans

struct KeyboardSource {
    bool created = false;
    bool acquired = false;
    uint8_t heldKeys[256] = {};
    // Scans for which a pressed key still counts as down after its release. Programs debounce the
    // keyboard by waiting for two scans that agree (the open ROM does), so a tap shorter than two
    // frames, such as a synthetic key event or a very quick typist, would otherwise be lost.
    uint8_t tapScansLeft[256] = {};
    uint8_t typedKey = 0;    // DIK code held by the typing feed, 0 for none
    bool typedShift = false; // DIK_LSHIFT held by the typing feed
};

// Sets the source up for a window; the keys arrive through keyboardKeyEvent. The window must be
// there (KEYBOARD_NO_WINDOW otherwise); it is acquired with the first scan.
int32_t createKeyboardDevice(KeyboardSource& source, bool windowThere);
// A source with no window to acquire (headless runs, the page, a libretro core): acquired at once.
void createHeadlessKeyboard(KeyboardSource& source);
// Acquires the source while appActive is set; losing activation forgets every held key, since
// no release event will come for keys let go in another application. 1 without a source.
int32_t updateKeyboardAcquisition(KeyboardSource& source, bool appActive);
int32_t releaseKeyboardDevice(KeyboardSource& source);

void keyboardKeyEvent(KeyboardSource& source, uint8_t dik, bool down);
// Lets go of every key the window holds, for when its release events cannot arrive.
void forgetHeldKeys(KeyboardSource& source);
// Called after each scan: every tap has one scan fewer to last.
void finishKeyboardScan(KeyboardSource& source);

// Fills keyState from the KeyboardSource that context points at; 0 on success,
// KEYBOARD_NOT_ACQUIRED when the source had to be acquired first.
int32_t readKeyboardState(void* context, uint8_t* keyState);
