// Translation of host key codes into the DIK_ scan codes of keyState. Scan codes name physical
// key positions, so the native code of a key event is used where the platform gives one; the
// Qt key is a fallback (it names the character, so it assumes the US layout).
#pragma once

#include <cstdint>

// 0 when the key has no DIK code.
uint8_t dikFromXkbKeycode(uint32_t keycode);       // X11 and Wayland: evdev code + 8
uint8_t dikFromWindowsScanCode(uint32_t scanCode); // set-1 code, 0x100 marks an extended key
uint8_t dikFromQtKey(int qtKey);

// How the running platform's native scan codes are to be read.
enum class NativeScanCodes { Xkb, Windows, None };
NativeScanCodes nativeScanCodesFor(const char* platformName);

uint8_t dikForKeyEvent(NativeScanCodes kind, uint32_t nativeScanCode, int qtKey);
