#include "web/key_codes.h"

#include "machine/keyboard.h"

#include <cstring>

namespace {

struct CodeEntry {
    const char* code;
    uint8_t dik;
};

// Letters and digits are taken from their names below; these are the other keys. Tab is left
// out: the VZ has no key there, and the page keeps it for moving the focus.
constexpr CodeEntry KEY_CODES[] = {
    {"Escape", DIK_ESCAPE},
    {"Minus", DIK_MINUS},
    {"Equal", DIK_EQUALS},
    {"Backspace", DIK_BACK},
    {"BracketLeft", DIK_LBRACKET},
    {"BracketRight", DIK_RBRACKET},
    {"Enter", DIK_RETURN},
    {"NumpadEnter", DIK_RETURN},
    {"ControlLeft", DIK_LCONTROL},
    {"ControlRight", DIK_RCONTROL},
    {"Semicolon", DIK_SEMICOLON},
    {"Quote", DIK_APOSTROPHE},
    {"Backquote", DIK_GRAVE},
    {"ShiftLeft", DIK_LSHIFT},
    {"ShiftRight", DIK_RSHIFT},
    {"Backslash", DIK_BACKSLASH},
    {"Comma", DIK_COMMA},
    {"Period", DIK_PERIOD},
    {"Slash", DIK_SLASH},
    {"Space", DIK_SPACE},
    {"ArrowUp", DIK_UP},
    {"ArrowLeft", DIK_LEFT},
    {"ArrowRight", DIK_RIGHT},
    {"ArrowDown", DIK_DOWN},
    {"End", DIK_END},
    {"Insert", DIK_INSERT},
    {"Delete", DIK_DELETE},
    // The keypad, which a joystick may be on.
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
};

} // namespace

uint8_t dikFromKeyCode(const char* code) {
    if (code == nullptr) return 0;
    // "KeyA" to "KeyZ", "Digit0" to "Digit9".
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return DIK_LETTERS[code[3] - 'A'];
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return code[5] == '0' ? DIK_0 : static_cast<uint8_t>(DIK_1 + (code[5] - '1'));
    for (const CodeEntry& entry : KEY_CODES) {
        if (std::strcmp(entry.code, code) == 0) return entry.dik;
    }
    return 0;
}
