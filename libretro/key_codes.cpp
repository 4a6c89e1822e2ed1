#include "libretro/key_codes.h"

#include "libretro/libretro_api.h"
#include "machine/keyboard.h"

namespace {

// Letters and digits follow from their codes; these are the other keys. Shifted symbols need no
// codes of their own: the front end sends the key that carries them together with SHIFT.
constexpr RetroKey RETRO_KEYS[] = {
    {retro::KEY_A + 0, DIK_A},
    {retro::KEY_A + 1, DIK_B},
    {retro::KEY_A + 2, DIK_C},
    {retro::KEY_A + 3, DIK_D},
    {retro::KEY_A + 4, DIK_E},
    {retro::KEY_A + 5, DIK_F},
    {retro::KEY_A + 6, DIK_G},
    {retro::KEY_A + 7, DIK_H},
    {retro::KEY_A + 8, DIK_I},
    {retro::KEY_A + 9, DIK_J},
    {retro::KEY_A + 10, DIK_K},
    {retro::KEY_A + 11, DIK_L},
    {retro::KEY_A + 12, DIK_M},
    {retro::KEY_A + 13, DIK_N},
    {retro::KEY_A + 14, DIK_O},
    {retro::KEY_A + 15, DIK_P},
    {retro::KEY_A + 16, DIK_Q},
    {retro::KEY_A + 17, DIK_R},
    {retro::KEY_A + 18, DIK_S},
    {retro::KEY_A + 19, DIK_T},
    {retro::KEY_A + 20, DIK_U},
    {retro::KEY_A + 21, DIK_V},
    {retro::KEY_A + 22, DIK_W},
    {retro::KEY_A + 23, DIK_X},
    {retro::KEY_A + 24, DIK_Y},
    {retro::KEY_A + 25, DIK_Z},
    {retro::KEY_0 + 0, DIK_0},
    {retro::KEY_0 + 1, DIK_1},
    {retro::KEY_0 + 2, DIK_2},
    {retro::KEY_0 + 3, DIK_3},
    {retro::KEY_0 + 4, DIK_4},
    {retro::KEY_0 + 5, DIK_5},
    {retro::KEY_0 + 6, DIK_6},
    {retro::KEY_0 + 7, DIK_7},
    {retro::KEY_0 + 8, DIK_8},
    {retro::KEY_0 + 9, DIK_9},
    {retro::KEY_ESCAPE, DIK_ESCAPE},
    {retro::KEY_MINUS, DIK_MINUS},
    {retro::KEY_EQUALS, DIK_EQUALS},
    {retro::KEY_BACKSPACE, DIK_BACK},
    {retro::KEY_LEFTBRACKET, DIK_LBRACKET},
    {retro::KEY_RIGHTBRACKET, DIK_RBRACKET},
    {retro::KEY_RETURN, DIK_RETURN},
    {retro::KEY_LCTRL, DIK_LCONTROL},
    {retro::KEY_RCTRL, DIK_RCONTROL},
    {retro::KEY_SEMICOLON, DIK_SEMICOLON},
    {retro::KEY_QUOTE, DIK_APOSTROPHE},
    {retro::KEY_BACKQUOTE, DIK_GRAVE},
    {retro::KEY_LSHIFT, DIK_LSHIFT},
    {retro::KEY_RSHIFT, DIK_RSHIFT},
    {retro::KEY_BACKSLASH, DIK_BACKSLASH},
    {retro::KEY_COMMA, DIK_COMMA},
    {retro::KEY_PERIOD, DIK_PERIOD},
    {retro::KEY_SLASH, DIK_SLASH},
    {retro::KEY_SPACE, DIK_SPACE},
    {retro::KEY_UP, DIK_UP},
    {retro::KEY_LEFT, DIK_LEFT},
    {retro::KEY_RIGHT, DIK_RIGHT},
    {retro::KEY_DOWN, DIK_DOWN},
    {retro::KEY_END, DIK_END},
    {retro::KEY_INSERT, DIK_INSERT},
    {retro::KEY_DELETE, DIK_DELETE},
};

} // namespace

uint8_t dikFromRetroKey(unsigned keycode) {
    for (const RetroKey& key : RETRO_KEYS) {
        if (key.keycode == keycode) return key.dik;
    }
    return 0;
}

std::span<const RetroKey> retroKeys() {
    return RETRO_KEYS;
}
