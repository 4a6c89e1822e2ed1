/*
 * Turns a host key event into one DIK code, with 0 meaning no match throughout. nativeScanCodesFor
 * picks from the platform name how native codes are read, and dikForKeyEvent takes that choice
 * with each event. It tries the matching native translation first and goes to the Qt key when that
 * gives 0. No state is kept between calls.
 */
#include "host/scan_codes.h"

#include "machine/keyboard.h"

#include <Qt>
#include <cstring>

namespace {

constexpr uint8_t DIK_NUMPADENTER = 0x9C, DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7, DIK_RMENU = 0xB8;
constexpr uint8_t DIK_HOME = 0xC7, DIK_PRIOR = 0xC9, DIK_NEXT = 0xD1;
constexpr uint8_t DIK_LWIN = 0xDB, DIK_RWIN = 0xDC, DIK_APPS = 0xDD;

// evdev codes 1-83 and 86-88 are the set-1 codes of the same keys, and DIK codes are set-1
// codes. The keys that set 1 reaches with an E0 prefix have evdev codes of their own.
struct ExtendedKey {
    uint16_t evdev;
    uint8_t dik;
};

constexpr ExtendedKey EVDEV_EXTENDED[] = {
    {96, DIK_NUMPADENTER}, {97, DIK_RCONTROL}, {98, DIK_DIVIDE}, {99, DIK_SYSRQ},   {100, DIK_RMENU},
    {102, DIK_HOME},       {103, DIK_UP},      {104, DIK_PRIOR}, {105, DIK_LEFT},   {106, DIK_RIGHT},
    {107, DIK_END},        {108, DIK_DOWN},    {109, DIK_NEXT},  {110, DIK_INSERT}, {111, DIK_DELETE},
    {125, DIK_LWIN},       {126, DIK_RWIN},    {127, DIK_APPS},
};

struct QtKeyEntry {
    int qtKey;
    uint8_t dik;
};

// Shifted symbols sit on the key that carries them in the US layout.
constexpr QtKeyEntry QT_KEYS[] = {
    {Qt::Key_Escape, DIK_ESCAPE},
    {Qt::Key_Minus, DIK_MINUS},
    {Qt::Key_Underscore, DIK_MINUS},
    {Qt::Key_Equal, DIK_EQUALS},
    {Qt::Key_Plus, DIK_EQUALS},
    {Qt::Key_Backspace, DIK_BACK},
    {Qt::Key_Tab, DIK_TAB},
    {Qt::Key_BracketLeft, DIK_LBRACKET},
    {Qt::Key_BraceLeft, DIK_LBRACKET},
    {Qt::Key_BracketRight, DIK_RBRACKET},
    {Qt::Key_BraceRight, DIK_RBRACKET},
    {Qt::Key_Return, DIK_RETURN},
    {Qt::Key_Enter, DIK_RETURN},
    {Qt::Key_Control, DIK_LCONTROL},
    {Qt::Key_Semicolon, DIK_SEMICOLON},
    {Qt::Key_Colon, DIK_SEMICOLON},
    {Qt::Key_Apostrophe, DIK_APOSTROPHE},
    {Qt::Key_QuoteDbl, DIK_APOSTROPHE},
    {Qt::Key_QuoteLeft, DIK_GRAVE},
    {Qt::Key_AsciiTilde, DIK_GRAVE},
    {Qt::Key_Shift, DIK_LSHIFT},
    {Qt::Key_Backslash, DIK_BACKSLASH},
    {Qt::Key_Bar, DIK_BACKSLASH},
    {Qt::Key_Comma, DIK_COMMA},
    {Qt::Key_Less, DIK_COMMA},
    {Qt::Key_Period, DIK_PERIOD},
    {Qt::Key_Greater, DIK_PERIOD},
    {Qt::Key_Slash, DIK_SLASH},
    {Qt::Key_Question, DIK_SLASH},
    {Qt::Key_Space, DIK_SPACE},
    {Qt::Key_Exclam, DIK_1},
    {Qt::Key_At, DIK_2},
    {Qt::Key_NumberSign, DIK_3},
    {Qt::Key_Dollar, DIK_4},
    {Qt::Key_Percent, DIK_5},
    {Qt::Key_AsciiCircum, DIK_6},
    {Qt::Key_Ampersand, DIK_7},
    {Qt::Key_Asterisk, DIK_8},
    {Qt::Key_ParenLeft, DIK_9},
    {Qt::Key_ParenRight, DIK_0},
    {Qt::Key_Up, DIK_UP},
    {Qt::Key_Left, DIK_LEFT},
    {Qt::Key_Right, DIK_RIGHT},
    {Qt::Key_Down, DIK_DOWN},
    {Qt::Key_End, DIK_END},
    {Qt::Key_Insert, DIK_INSERT},
    {Qt::Key_Delete, DIK_DELETE},
    {Qt::Key_Home, DIK_HOME},
    {Qt::Key_PageUp, DIK_PRIOR},
    {Qt::Key_PageDown, DIK_NEXT},
};

} // namespace

uint8_t dikFromXkbKeycode(uint32_t keycode) {
    // Below 8 the subtraction would wrap to a huge unsigned number.
    if (keycode < 8) return 0;
    uint32_t evdev = keycode - 8;
    // Keycode 38 is evdev 30 and passes through as DIK 0x1E. 84 and 85 are outside both ranges and
    // have no table entry, so they give 0.
    if ((evdev >= 1 && evdev <= 83) || (evdev >= 86 && evdev <= 88)) return static_cast<uint8_t>(evdev);
    for (const ExtendedKey& key : EVDEV_EXTENDED) {
        if (key.evdev == evdev) return key.dik;
    }
    return 0;
}

uint8_t dikFromWindowsScanCode(uint32_t scanCode) {
    uint32_t code = scanCode & 0x7F;
    // Bit 0x80 is refused because the result uses it for the extended mark, so an input with it
    // set could pass for another key.
    if (code == 0 || scanCode > 0x1FF || (scanCode & 0x80) != 0) return 0;
    // 0x11C has the low bits 0x1C and the extended mark, giving 0x9C, DIK_NUMPADENTER; plain 0x1C
    // stays 0x1C.
    return static_cast<uint8_t>((scanCode & 0x100) != 0 ? code | 0x80 : code);
}

uint8_t dikFromQtKey(int qtKey) {
    // Letters need a table since their scan codes follow the keyboard rows, not the alphabet.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return DIK_LETTERS[qtKey - Qt::Key_A];
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) return static_cast<uint8_t>(DIK_1 + (qtKey - Qt::Key_1));
    // Key_0 comes before Key_1 in Qt but DIK_0 comes after DIK_9, so the digit arithmetic cannot
    // cover it.
    if (qtKey == Qt::Key_0) return DIK_0;
    for (const QtKeyEntry& entry : QT_KEYS) {
        if (entry.qtKey == qtKey) return entry.dik;
    }
    return 0;
}

NativeScanCodes nativeScanCodesFor(const char* platformName) {
    // The prefix test also takes names such as wayland-egl. platformName must not be null.
    if (std::strcmp(platformName, "xcb") == 0 || std::strncmp(platformName, "wayland", 7) == 0) {
        return NativeScanCodes::Xkb;
    }
    if (std::strcmp(platformName, "windows") == 0) return NativeScanCodes::Windows;
    return NativeScanCodes::None;
}

uint8_t dikForKeyEvent(NativeScanCodes kind, uint32_t nativeScanCode, int qtKey) {
    uint8_t dik = 0;
    if (kind == NativeScanCodes::Xkb) dik = dikFromXkbKeycode(nativeScanCode);
    if (kind == NativeScanCodes::Windows) dik = dikFromWindowsScanCode(nativeScanCode);
    // Kind None arrives here with dik still 0, as does a native code without a translation.
    return dik != 0 ? dik : dikFromQtKey(qtKey);
}
