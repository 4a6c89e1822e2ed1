#include "machine/keyboard.h"

#include "machine/vz_machine.h"

namespace {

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
        auto bits = static_cast<uint8_t>(m.keyboardRows[row] | NO_KEY_BITS[row]);
        for (int column = 0; column < 6; ++column) {
            const uint8_t hostKey = VZ_KEY_MATRIX[row][column];
            if (hostKey == 0) continue;
            const uint8_t mask = static_cast<uint8_t>(1 << (5 - column));
            bits = static_cast<uint8_t>(isDown(m, hostKey) ? bits & ~mask : bits | mask);
        }
        m.keyboardRows[row] = bits;
    }

    // After the rows, so that a held extra key wins over the real state of its positions.
    for (const VzExtraKey& extra : VZ_EXTRA_KEYS) {
        if (!isDown(m, extra.hostKey)) continue;
        m.keyboardRows[extra.row] &= static_cast<uint8_t>(~(1 << extra.bit));
        m.keyboardRows[CTRL_ROW] &= static_cast<uint8_t>(~(1 << CTRL_BIT));
    }
}

void setKey(VzMachine& m, uint8_t dik, bool down) {
    m.keyState[dik] = down ? 0x80 : 0;
}
