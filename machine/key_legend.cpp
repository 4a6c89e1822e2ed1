#include "machine/key_legend.h"

#include "machine/keyboard.h"

namespace {

struct LegendEntry {
    char character;
    KeyStroke stroke;
};

constexpr LegendEntry legend[] = {
    {'1', {DIK_1, false}}, {'2', {DIK_2, false}}, {'3', {DIK_3, false}}, {'4', {DIK_4, false}},
    {'5', {DIK_5, false}}, {'6', {DIK_6, false}}, {'7', {DIK_7, false}}, {'8', {DIK_8, false}},
    {'9', {DIK_9, false}}, {'0', {DIK_0, false}}, {'-', {DIK_MINUS, false}},
    {'!', {DIK_1, true}},  {'"', {DIK_2, true}},  {'#', {DIK_3, true}},  {'$', {DIK_4, true}},
    {'%', {DIK_5, true}},  {'&', {DIK_6, true}},  {'\'', {DIK_7, true}}, {'(', {DIK_8, true}},
    {')', {DIK_9, true}},  {'@', {DIK_0, true}},  {'=', {DIK_MINUS, true}},
    {';', {DIK_SEMICOLON, false}}, {'+', {DIK_SEMICOLON, true}},
    {':', {DIK_APOSTROPHE, false}}, {'*', {DIK_APOSTROPHE, true}},
    {',', {DIK_COMMA, false}}, {'<', {DIK_COMMA, true}},
    {'.', {DIK_PERIOD, false}}, {'>', {DIK_PERIOD, true}},
    {'[', {DIK_O, true}},  {']', {DIK_P, true}},  {'/', {DIK_K, true}},  {'?', {DIK_L, true}},
    {'\\', {DIK_M, true}}, {'^', {DIK_N, true}},
    {' ', {DIK_SPACE, false}}, {'\n', {DIK_RETURN, false}},
};

constexpr uint8_t letterKeys[26] = {
    DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J, DIK_K, DIK_L, DIK_M,
    DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R, DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z,
};

} // namespace

bool keyStrokeFor(char character, KeyStroke& stroke) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    if (character >= 'A' && character <= 'Z') {
        stroke = {letterKeys[character - 'A'], false};
        return true;
    }
    for (const LegendEntry& entry : legend) {
        if (entry.character == character) {
            stroke = entry.stroke;
            return true;
        }
    }
    return false;
}
