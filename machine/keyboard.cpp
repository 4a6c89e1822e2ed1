#include "machine/keyboard.h"

#include "machine/vz_machine.h"

namespace {

// The VZ keyboard matrix: eight rows of six columns, read through 0x6800-0x6FFF. Each entry is
// the host key (US-layout position) at that row and bit, bit 5 first; 0 marks a position with
// no key, whose bit is never touched and so stays 0, like bits 6 and 7 of every row.
//
//   row 0   R  Q  E  -      W  T        row 4   M  SPACE  ,  -       .  N
//   row 1   F  A  D  CTRL   S  G        row 5   7  0      8  -       9  6
//   row 2   V  Z  C  SHIFT  X  B        row 6   U  P      I  RETURN  O  Y
//   row 3   4  1  3  -      2  5        row 7   J  ;      K  :       L  H
//
// Only the left SHIFT and CTRL keys are wired. The VZ's ":" key sits where the US layout has
// the apostrophe.
constexpr uint8_t MATRIX_KEYS[8][6] = {
    {DIK_R, DIK_Q, DIK_E, 0, DIK_W, DIK_T},
    {DIK_F, DIK_A, DIK_D, DIK_LCONTROL, DIK_S, DIK_G},
    {DIK_V, DIK_Z, DIK_C, DIK_LSHIFT, DIK_X, DIK_B},
    {DIK_4, DIK_1, DIK_3, 0, DIK_2, DIK_5},
    {DIK_M, DIK_SPACE, DIK_COMMA, 0, DIK_PERIOD, DIK_N},
    {DIK_7, DIK_0, DIK_8, DIK_MINUS, DIK_9, DIK_6},
    {DIK_U, DIK_P, DIK_I, DIK_RETURN, DIK_O, DIK_Y},
    {DIK_J, DIK_SEMICOLON, DIK_K, DIK_APOSTROPHE, DIK_L, DIK_H},
};

// Host keys the VZ has no key of its own for (cursor keys, Backspace, Insert, Delete, End); each
// presses CTRL together with the matrix key that carries that editing function on the VZ.
struct ExtraKey {
    uint8_t hostKey;
    uint8_t row;
    uint8_t bit;
};

constexpr ExtraKey EXTRA_KEYS[] = {
    {DIK_LEFT, 4, 5}, {DIK_BACK, 4, 5},   {DIK_RIGHT, 4, 3},  {DIK_UP, 4, 1},
    {DIK_DOWN, 4, 4}, {DIK_INSERT, 7, 1}, {DIK_DELETE, 7, 4}, {DIK_END, 7, 2},
};
constexpr uint8_t CTRL_ROW = 1, CTRL_BIT = 2;

bool isDown(const VzMachine& m, uint8_t hostKey) {
    return (m.keyState[hostKey] & 0x80) != 0;
}

} // namespace

void scanKeyboard(VzMachine& m) {
    // The first read may only re-acquire a lost device; the second one then delivers the keys.
    if (m.host.readKeyboardState != nullptr) {
        m.host.readKeyboardState(m.host.context, m.keyState);
        m.host.readKeyboardState(m.host.context, m.keyState);
    }

    for (int row = 0; row < 8; ++row) {
        uint8_t bits = m.keyboardRows[row];
        for (int column = 0; column < 6; ++column) {
            const uint8_t hostKey = MATRIX_KEYS[row][column];
            if (hostKey == 0) continue;
            const uint8_t mask = static_cast<uint8_t>(1 << (5 - column));
            bits = static_cast<uint8_t>(isDown(m, hostKey) ? bits & ~mask : bits | mask);
        }
        m.keyboardRows[row] = bits;
    }

    // After the rows, so that a held extra key wins over the real state of its positions.
    for (const ExtraKey& extra : EXTRA_KEYS) {
        if (!isDown(m, extra.hostKey)) continue;
        m.keyboardRows[extra.row] &= static_cast<uint8_t>(~(1 << extra.bit));
        m.keyboardRows[CTRL_ROW] &= static_cast<uint8_t>(~(1 << CTRL_BIT));
    }
}

void setKey(VzMachine& m, uint8_t dik, bool down) {
    m.keyState[dik] = down ? 0x80 : 0;
}
