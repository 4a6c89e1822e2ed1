/*
 * Translates front end key codes to host keys from one table made at compile time. Looking up a
 * single code and listing the keys for polling both read that table, so the two ways of reading
 * the keyboard agree on the keys they know.
 */
#include "libretro/key_codes.h"

#include "libretro/libretro_api.h"
#include "machine/keyboard.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

// Letters and digits follow from their codes; these are the other keys. Shifted symbols need no
// codes of their own: the front end sends the key that carries them together with SHIFT.
constexpr RetroKey OTHER_KEYS[] = {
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

constexpr std::size_t LETTER_COUNT = std::size(DIK_LETTERS);

constexpr auto RETRO_KEYS = [] {
    std::array<RetroKey, LETTER_COUNT + 10 + std::size(OTHER_KEYS)> keys{};
    std::size_t n = 0;
    // Pairs the i-th letter code with the i-th entry of DIK_LETTERS, so that table has to be in
    // alphabetical order.
    for (std::size_t i = 0; i < LETTER_COUNT; ++i)
        keys[n++] = {static_cast<unsigned>(retro::KEY_A + i), DIK_LETTERS[i]};
    // Scan codes run from 1 to 9 with 0 after them, so 0 is taken apart: digit 1 gives DIK_1 + 0
    // and digit 9 gives DIK_1 + 8.
    for (unsigned digit = 0; digit < 10; ++digit)
        keys[n++] = {retro::KEY_0 + digit, digit == 0 ? DIK_0 : static_cast<uint8_t>(DIK_1 + digit - 1)};
    for (const RetroKey& key : OTHER_KEYS)
        keys[n++] = key;
    return keys;
}();

} // namespace

uint8_t dikFromRetroKey(unsigned keycode) {
    for (const RetroKey& key : RETRO_KEYS) {
        if (key.keycode == keycode) return key.dik;
    }
    return 0;
}

// The span views the constant table itself, so it stays valid for the whole program.
std::span<const RetroKey> retroKeys() {
    return RETRO_KEYS;
}
