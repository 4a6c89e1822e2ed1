/*
 * Holds the state of one keyboard: events set and clear keys in keyboardSource, and scans read it.
 * A create function has to come first, since without it events are dropped and reads leave
 * keyState alone. readKeyboardState reports a key as down while it is held or has tap scans left,
 * and finishKeyboardScan after each scan uses those up.
 */
#include "host/keyboard_source.h"

#include "machine/keyboard.h"

#include <cstring>

KeyboardSource keyboardSource;

void forgetHeldKeys() {
    std::memset(keyboardSource.heldKeys, 0, sizeof keyboardSource.heldKeys);
    std::memset(keyboardSource.tapScansLeft, 0, sizeof keyboardSource.tapScansLeft);
}

int32_t createKeyboardDevice(QWidget* window) {
    if (window == nullptr) return KEYBOARD_NO_WINDOW;
    keyboardSource.created = true;
    keyboardSource.acquired = false;
    forgetHeldKeys();
    return 0;
}

void createHeadlessKeyboard() {
    keyboardSource.created = true;
    keyboardSource.acquired = true;
    forgetHeldKeys();
}

int32_t updateKeyboardAcquisition(bool appActive) {
    if (!keyboardSource.created) return 1;
    keyboardSource.acquired = appActive;
    if (!appActive) forgetHeldKeys();
    return 0;
}

int32_t releaseKeyboardDevice() {
    if (keyboardSource.created) {
        keyboardSource.acquired = false;
        keyboardSource.created = false;
        forgetHeldKeys();
    }
    return 0;
}

void keyboardKeyEvent(uint8_t dik, bool down) {
    if (!keyboardSource.created || dik == 0) return;
    if (down) {
        keyboardSource.heldKeys[dik] = 0x80;
        // A key pressed and let go before a scan reads as down in the next two scans, with 2 and
        // then 1 left, and as up in the third.
        keyboardSource.tapScansLeft[dik] = TAP_SCANS;
    } else {
        keyboardSource.heldKeys[dik] = 0;
    }
}

void finishKeyboardScan() {
    for (uint8_t& left : keyboardSource.tapScansLeft)
        if (left > 0) --left;
}

int32_t readKeyboardState(void*, uint8_t* keyState) {
    if (!keyboardSource.created) return 0;
    // A source not yet acquired (or taken back) fails this read and is acquired again, so the
    // scan's second read delivers the keys.
    if (!keyboardSource.acquired) {
        keyboardSource.acquired = true;
        return KEYBOARD_NOT_ACQUIRED;
    }
    for (int key = 0; key < 256; ++key) {
        keyState[key] =
            (keyboardSource.heldKeys[key] != 0 || keyboardSource.tapScansLeft[key] != 0) ? 0x80 : 0;
    }
    // Set after the copy, so typed keys add to the held ones.
    if (keyboardSource.typedKey != 0) keyState[keyboardSource.typedKey] = 0x80;
    if (keyboardSource.typedShift) keyState[DIK_LSHIFT] = 0x80;
    return 0;
}
