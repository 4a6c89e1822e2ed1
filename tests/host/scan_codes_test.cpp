// The host keyboard's codes as DIK scan codes: the native codes of each platform and Qt's keys.
#include "host/scan_codes.h"
#include "machine/keyboard.h"

#include <Qt>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

// Takes an int because a uint8_t would be streamed as a character. Two digits are the minimum, not
// a limit: 9 gives "0x09" and 0x11C gives "0x11C".
std::string hex(int value) {
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << value;
    return text.str();
}

// For example, keycode 38 less 8 is 30, or 0x1E, the scan code of A.
TEST(ScanCodes, XkbKeycodesAreEvdevCodesPlusEight) {
    struct Case {
        const char* key;
        uint32_t keycode;
        uint8_t dik;
    };
    // Subtracting 8 is not enough for the keys beyond the main block: KP_Enter is 104 - 8 = 96,
    // yet its scan code is 0x9C. Keycodes below 8 and beyond the table must give 0, the value for
    // no key.
    const Case cases[] = {
        {"Escape", 9, DIK_ESCAPE},
        {"1", 10, DIK_1},
        {"0", 19, DIK_0},
        {"minus", 20, DIK_MINUS},
        {"BackSpace", 22, DIK_BACK},
        {"Q", 24, DIK_Q},
        {"P", 33, DIK_P},
        {"Return", 36, DIK_RETURN},
        {"Control_L", 37, DIK_LCONTROL},
        {"A", 38, DIK_A},
        {"semicolon", 47, DIK_SEMICOLON},
        {"apostrophe", 48, DIK_APOSTROPHE},
        {"Shift_L", 50, DIK_LSHIFT},
        {"Z", 52, DIK_Z},
        {"M", 58, DIK_M},
        {"comma", 59, DIK_COMMA},
        {"period", 60, DIK_PERIOD},
        {"Shift_R", 62, DIK_RSHIFT},
        {"space", 65, DIK_SPACE},
        {"F12", 96, 0x58},
        {"Control_R", 105, DIK_RCONTROL},
        {"Up", 111, DIK_UP},
        {"Left", 113, DIK_LEFT},
        {"Right", 114, DIK_RIGHT},
        {"End", 115, DIK_END},
        {"Down", 116, DIK_DOWN},
        {"Insert", 118, DIK_INSERT},
        {"Delete", 119, DIK_DELETE},
        {"KP_Enter", 104, 0x9C},
        {"none below 8", 0, 0},
        {"evdev 84 is no key", 92, 0},
        {"beyond the table", 300, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(dikFromXkbKeycode(c.keycode)), hex(c.dik)) << c.key << " (keycode " << c.keycode << ")";
    }
}

TEST(ScanCodes, WindowsScanCodesMarkExtendedKeysWithBit8) {
    struct Case {
        uint32_t scanCode;
        uint8_t dik;
    };
    // An extended key has its low byte joined with 0x80: 0x11C gives 0x1C + 0x80 = 0x9C. The last
    // two rows guard the edges: 0x100 has no key in its low byte and must not become 0x80, and
    // 0x9E already has the high bit without being marked extended.
    const Case cases[] = {
        {0x1E, DIK_A},
        {0x1C, DIK_RETURN},
        {0x11C, 0x9C},
        {0x1D, DIK_LCONTROL},
        {0x11D, DIK_RCONTROL},
        {0x14B, DIK_LEFT},
        {0x148, DIK_UP},
        {0x14F, DIK_END},
        {0x152, DIK_INSERT},
        {0x153, DIK_DELETE},
        {0, 0},
        {0x100, 0},
        {0x9E, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(dikFromWindowsScanCode(c.scanCode)), hex(c.dik))
            << "scan code " << hex(static_cast<int>(c.scanCode));
    }
}

TEST(ScanCodes, QtKeysFallBackToTheirUsLayoutPosition) {
    struct Case {
        int qtKey;
        uint8_t dik;
    };
    // A shifted character goes to the key that carries it on a US keyboard, so '!' is the 1 key
    // and ')' the 0 key. Both Enter keys become Return here, while the native codes above tell
    // them apart. A key without an entry, such as F1, gives 0.
    const Case cases[] = {
        {Qt::Key_A, DIK_A},
        {Qt::Key_Z, DIK_Z},
        {Qt::Key_1, DIK_1},
        {Qt::Key_9, DIK_9},
        {Qt::Key_0, DIK_0},
        {Qt::Key_Exclam, DIK_1},
        {Qt::Key_ParenRight, DIK_0},
        {Qt::Key_Colon, DIK_SEMICOLON},
        {Qt::Key_QuoteDbl, DIK_APOSTROPHE},
        {Qt::Key_Return, DIK_RETURN},
        {Qt::Key_Enter, DIK_RETURN},
        {Qt::Key_Shift, DIK_LSHIFT},
        {Qt::Key_Control, DIK_LCONTROL},
        {Qt::Key_Backspace, DIK_BACK},
        {Qt::Key_Left, DIK_LEFT},
        {Qt::Key_Right, DIK_RIGHT},
        {Qt::Key_Up, DIK_UP},
        {Qt::Key_Down, DIK_DOWN},
        {Qt::Key_Insert, DIK_INSERT},
        {Qt::Key_Delete, DIK_DELETE},
        {Qt::Key_End, DIK_END},
        {Qt::Key_Space, DIK_SPACE},
        {Qt::Key_Less, DIK_COMMA},
        {Qt::Key_F1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(dikFromQtKey(c.qtKey)), hex(c.dik)) << "Qt key " << hex(c.qtKey);
    }
}

// "wayland-egl" is matched as well as the plain "xcb"; a platform without usable native codes
// gives None.
TEST(ScanCodes, PlatformDecidesWhichNativeCodesAreRead) {
    EXPECT_EQ(nativeScanCodesFor("xcb"), NativeScanCodes::Xkb);
    EXPECT_EQ(nativeScanCodesFor("wayland-egl"), NativeScanCodes::Xkb);
    EXPECT_EQ(nativeScanCodesFor("windows"), NativeScanCodes::Windows);
    EXPECT_EQ(nativeScanCodesFor("offscreen"), NativeScanCodes::None);
    // The native code wins; without one the Qt key is used.
    EXPECT_EQ(dikForKeyEvent(NativeScanCodes::Xkb, 38, Qt::Key_Q), DIK_A)
        << "an AZERTY A key is the US Q position";
    // A native code of 0 means that none was delivered, so the Qt key decides.
    EXPECT_EQ(dikForKeyEvent(NativeScanCodes::Xkb, 0, Qt::Key_Q), DIK_Q);
    // The same 38 that gave A above is ignored here, because this platform's native codes have no
    // known meaning.
    EXPECT_EQ(dikForKeyEvent(NativeScanCodes::None, 38, Qt::Key_Q), DIK_Q);
}

} // namespace
