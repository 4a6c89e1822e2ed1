#pragma once

#include <cstdint>

struct VzMachine;

// The host key state (VzMachine::keyState) has one byte per DirectInput-style scan code (DIK_*):
// 0x80 while the key is down. The scan codes name physical key positions of the US layout, not
// the characters on them.

constexpr uint8_t DIK_ESCAPE = 0x01;
constexpr uint8_t DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06;
constexpr uint8_t DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B;
constexpr uint8_t DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D, DIK_BACK = 0x0E, DIK_TAB = 0x0F;
constexpr uint8_t DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14;
constexpr uint8_t DIK_Y = 0x15, DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19;
constexpr uint8_t DIK_LBRACKET = 0x1A, DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D;
constexpr uint8_t DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21, DIK_G = 0x22;
constexpr uint8_t DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26;
constexpr uint8_t DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A;
constexpr uint8_t DIK_BACKSLASH = 0x2B;
constexpr uint8_t DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30;
constexpr uint8_t DIK_N = 0x31, DIK_M = 0x32, DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35;
constexpr uint8_t DIK_RSHIFT = 0x36, DIK_SPACE = 0x39;
constexpr uint8_t DIK_RCONTROL = 0x9D;
constexpr uint8_t DIK_UP = 0xC8, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0;
constexpr uint8_t DIK_INSERT = 0xD2, DIK_DELETE = 0xD3;

// The key of each letter, A to Z: the letter keys do not follow the alphabet.
constexpr uint8_t DIK_LETTERS[26] = {
    DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J, DIK_K, DIK_L, DIK_M,
    DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R, DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z,
};

// The VZ keyboard matrix: eight rows of six columns, read through 0x6800-0x6FFF. Each entry is
// the host key (US-layout position) at that row and bit, bit 5 first; 0 marks a position with
// no key, which reads 1 as an up key does on the real machine. Bits 6 and 7 of a row belong to
// no column: they stay 0 (a keyboard read takes them from the cassette input and field sync).
//
//   row 0   R  Q  E  -      W  T        row 4   M  SPACE  ,  -       .  N
//   row 1   F  A  D  CTRL   S  G        row 5   7  0      8  -       9  6
//   row 2   V  Z  C  SHIFT  X  B        row 6   U  P      I  RETURN  O  Y
//   row 3   4  1  3  -      2  5        row 7   J  ;      K  :       L  H
//
// Only the left SHIFT and CTRL keys are wired. The VZ's ":" key sits where the US layout has
// the apostrophe.
inline constexpr uint8_t VZ_KEY_MATRIX[8][6] = {
    {DIK_R, DIK_Q, DIK_E, 0, DIK_W, DIK_T},
    {DIK_F, DIK_A, DIK_D, DIK_LCONTROL, DIK_S, DIK_G},
    {DIK_V, DIK_Z, DIK_C, DIK_LSHIFT, DIK_X, DIK_B},
    {DIK_4, DIK_1, DIK_3, 0, DIK_2, DIK_5},
    {DIK_M, DIK_SPACE, DIK_COMMA, 0, DIK_PERIOD, DIK_N},
    {DIK_7, DIK_0, DIK_8, DIK_MINUS, DIK_9, DIK_6},
    {DIK_U, DIK_P, DIK_I, DIK_RETURN, DIK_O, DIK_Y},
    {DIK_J, DIK_SEMICOLON, DIK_K, DIK_APOSTROPHE, DIK_L, DIK_H},
};

// Each row's positions with no key: their bits are 1 in every row byte and every read.
constexpr uint8_t noKeyBitsOf(int row) {
    uint8_t bits = 0;
    for (int column = 0; column < 6; ++column)
        if (VZ_KEY_MATRIX[row][column] == 0) bits |= static_cast<uint8_t>(1 << (5 - column));
    return bits;
}
inline constexpr uint8_t NO_KEY_BITS[8] = {noKeyBitsOf(0), noKeyBitsOf(1), noKeyBitsOf(2), noKeyBitsOf(3),
                                           noKeyBitsOf(4), noKeyBitsOf(5), noKeyBitsOf(6), noKeyBitsOf(7)};
// A row with every key up, as the rows are from power-on until the first scan.
constexpr uint8_t ROW_ALL_UP = 0x3F;

// Host keys the VZ has no key of its own for (cursor keys, Backspace, Insert, Delete, End, and
// Esc for BREAK); each presses CTRL together with the matrix key that carries that function on
// the VZ.
struct VzExtraKey {
    uint8_t hostKey;
    uint8_t row;
    uint8_t bit;
};

inline constexpr VzExtraKey VZ_EXTRA_KEYS[] = {
    {DIK_LEFT, 4, 5},   {DIK_BACK, 4, 5},   {DIK_RIGHT, 4, 3}, {DIK_UP, 4, 1},     {DIK_DOWN, 4, 4},
    {DIK_INSERT, 7, 1}, {DIK_DELETE, 7, 4}, {DIK_END, 7, 2},   {DIK_ESCAPE, 5, 2},
};
inline constexpr uint8_t CTRL_ROW = 1, CTRL_BIT = 2;

// Reads the host key state (the host's readKeyboardState, twice) and rewrites keyboardRows.
void scanKeyboard(VzMachine& m);

// Key state in for a host that keeps none of its own: the key's byte in keyState.
void setKey(VzMachine& m, uint8_t dik, bool down);
