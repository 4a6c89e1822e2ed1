/*
 * Finds the key and SHIFT state that type a character: letters by indexing DIK_LETTERS, everything
 * else by a linear search of one table.
 */
#include "machine/key_legend.h"

#include "machine/keyboard.h"

namespace {

struct LegendEntry {
    char character;
    KeyStroke stroke;
};

// Keys go by US position, so a stroke can differ from what a US keyboard prints: '=' is SHIFT with
// DIK_MINUS. Letters need no entries, as keyStrokeFor handles them before it searches.
constexpr LegendEntry LEGEND[] = {
    {'1', {DIK_1, false}},          {'2', {DIK_2, false}},         {'3', {DIK_3, false}},
    {'4', {DIK_4, false}},          {'5', {DIK_5, false}},         {'6', {DIK_6, false}},
    {'7', {DIK_7, false}},          {'8', {DIK_8, false}},         {'9', {DIK_9, false}},
    {'0', {DIK_0, false}},          {'-', {DIK_MINUS, false}},     {'!', {DIK_1, true}},
    {'"', {DIK_2, true}},           {'#', {DIK_3, true}},          {'$', {DIK_4, true}},
    {'%', {DIK_5, true}},           {'&', {DIK_6, true}},          {'\'', {DIK_7, true}},
    {'(', {DIK_8, true}},           {')', {DIK_9, true}},          {'@', {DIK_0, true}},
    {'=', {DIK_MINUS, true}},       {';', {DIK_SEMICOLON, false}}, {'+', {DIK_SEMICOLON, true}},
    {':', {DIK_APOSTROPHE, false}}, {'*', {DIK_APOSTROPHE, true}}, {',', {DIK_COMMA, false}},
    {'<', {DIK_COMMA, true}},       {'.', {DIK_PERIOD, false}},    {'>', {DIK_PERIOD, true}},
    {'[', {DIK_O, true}},           {']', {DIK_P, true}},          {'/', {DIK_K, true}},
    {'?', {DIK_L, true}},           {'\\', {DIK_M, true}},         {'^', {DIK_N, true}},
    {' ', {DIK_SPACE, false}},      {'\n', {DIK_RETURN, false}},
};

} // namespace

bool keyStrokeFor(char character, KeyStroke& stroke) {
    // Folding to capitals first lets one range test serve both cases: 'h' becomes 'H', index 7,
    // DIK_H without SHIFT.
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    if (character >= 'A' && character <= 'Z') {
        stroke = {DIK_LETTERS[character - 'A'], false};
        return true;
    }
    for (const LegendEntry& entry : LEGEND) {
        if (entry.character == character) {
            stroke = entry.stroke;
            return true;
        }
    }
    // stroke is still as the caller passed it, so use it only after true.
    return false;
}
