/*
 * Keeps which keys are down between a front end's events and the machine's scans. Events set
 * heldKeys and tapScansLeft, readKeyboardState merges both with the typing feed's key, and
 * finishKeyboardScan then counts the taps down. Creating, releasing or deactivating the source
 * clears the held keys and taps, but leaves the typing feed's key alone.
 */
#include "session/keyboard_source.h"

#include "machine/keyboard.h"

#include <cstring>

void forgetHeldKeys(KeyboardSource& source) {
    std::memset(source.heldKeys, 0, sizeof source.heldKeys);
    std::memset(source.tapScansLeft, 0, sizeof source.tapScansLeft);
}

int32_t createKeyboardDevice(KeyboardSource& source, bool windowThere) {
    if (!windowThere) return KEYBOARD_NO_WINDOW;
    source.created = true;
    source.acquired = false;
    forgetHeldKeys(source);
    return 0;
}

void createHeadlessKeyboard(KeyboardSource& source) {
    source.created = true;
    source.acquired = true;
    forgetHeldKeys(source);
}

int32_t updateKeyboardAcquisition(KeyboardSource& source, bool appActive) {
    if (!source.created) return 1;
    source.acquired = appActive;
    if (!appActive) forgetHeldKeys(source);
    return 0;
}

int32_t releaseKeyboardDevice(KeyboardSource& source) {
    if (source.created) {
        source.acquired = false;
        source.created = false;
        forgetHeldKeys(source);
    }
    return 0;
}

void keyboardKeyEvent(KeyboardSource& source, uint8_t dik, bool down) {
    if (!source.created || dik == 0) return;
    if (down) {
        source.heldKeys[dik] = 0x80;
        // A key pressed and released between two scans has heldKeys back at 0, but the count of 2
        // still shows it down to the next two scans.
        source.tapScansLeft[dik] = TAP_SCANS;
    } else {
        source.heldKeys[dik] = 0;
    }
}

void finishKeyboardScan(KeyboardSource& source) {
    for (uint8_t& left : source.tapScansLeft)
        if (left > 0) --left;
}

int32_t readKeyboardState(void* context, uint8_t* keyState) {
    KeyboardSource& source = *static_cast<KeyboardSource*>(context);
    // Reports success without touching keyState, so the caller's array keeps what it held.
    if (!source.created) return 0;
    // A source not yet acquired (or taken back) fails this read and is acquired again, so the
    // scan's second read delivers the keys.
    if (!source.acquired) {
        source.acquired = true;
        return KEYBOARD_NOT_ACQUIRED;
    }
    for (int key = 0; key < 256; ++key)
        keyState[key] = (source.heldKeys[key] != 0 || source.tapScansLeft[key] != 0) ? 0x80 : 0;
    // Laid over the window's keys after the copy, so a typed key shows as down whatever the user
    // holds.
    if (source.typedKey != 0) keyState[source.typedKey] = 0x80;
    if (source.typedShift) keyState[DIK_LSHIFT] = 0x80;
    return 0;
}
