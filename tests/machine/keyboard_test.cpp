/*
 * Each test sets the host's key bytes in hostKeys, has scanKeyboard turn them into
 * machine.keyboardRows, and compares all eight rows with the wanted ones. A row bit is 1 while its
 * key is up and 0 while it is down, so the wanted rows start from NO_KEY and have bits cleared.
 * Because whole row sets are compared, a key that also disturbs another position fails its test.
 * The hostKeys, failingReads and keyboardReads variables belong to the fixture and are shared by
 * the helpers and the tests.
 */
#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <initializer_list>

namespace {

using Rows = std::array<uint8_t, 8>;
// Every position up, those without a key (bit 2 of rows 0, 3 and 4) included, as on the real
// machine.
constexpr Rows NO_KEY = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};

std::string describeRows(const Rows& rows) {
    std::string text;
    for (uint8_t row : rows) {
        // Each part is a space and two hex digits, since a row fits in one byte, so eight
        // characters leave room to spare.
        char part[8];
        std::snprintf(part, sizeof part, " %02X", row);
        text += part;
    }
    return text;
}

Rows currentRows() {
    Rows rows;
    std::copy(std::begin(machine.keyboardRows), std::end(machine.keyboardRows), rows.begin());
    return rows;
}

// Releases every host key before pressing the listed ones, so nothing carries over from an earlier
// call. The machine's rows are left as they were, and the scan itself has to bring them up to
// date.
Rows scanWith(std::initializer_list<uint8_t> keysDown) {
    std::fill(std::begin(hostKeys), std::end(hostKeys), 0);
    for (uint8_t key : keysDown)
        hostKeys[key] = 0x80;
    scanKeyboard(machine);
    return currentRows();
}

// Takes {row, bit} pairs. For {1, 4}, row 1 goes from 0x3F to 0x2F. Naming a position twice does
// no harm, as the bit is already clear.
Rows withCleared(std::initializer_list<std::pair<int, int>> positions) {
    Rows rows = NO_KEY;
    for (auto [row, bit] : positions)
        rows[row] &= static_cast<uint8_t>(~(1 << bit));
    return rows;
}

using Keyboard = MachineTest;

TEST_F(Keyboard, EveryMatrixKeyClearsItsOwnBit) {
    struct Case {
        const char* name;
        uint8_t key;
        int row, bit;
    };
    // Eight rows of six bits give 48 positions; three have no key, which leaves the 45 cases here.
    // R, at row 0 bit 5, must turn that row into 0x1F and leave the other seven at 0x3F.
    const Case cases[] = {
        {"R", DIK_R, 0, 5},
        {"Q", DIK_Q, 0, 4},
        {"E", DIK_E, 0, 3},
        {"W", DIK_W, 0, 1},
        {"T", DIK_T, 0, 0},
        {"F", DIK_F, 1, 5},
        {"A", DIK_A, 1, 4},
        {"D", DIK_D, 1, 3},
        {"LCONTROL", DIK_LCONTROL, 1, 2},
        {"S", DIK_S, 1, 1},
        {"G", DIK_G, 1, 0},
        {"V", DIK_V, 2, 5},
        {"Z", DIK_Z, 2, 4},
        {"C", DIK_C, 2, 3},
        {"LSHIFT", DIK_LSHIFT, 2, 2},
        {"X", DIK_X, 2, 1},
        {"B", DIK_B, 2, 0},
        {"4", DIK_4, 3, 5},
        {"1", DIK_1, 3, 4},
        {"3", DIK_3, 3, 3},
        {"2", DIK_2, 3, 1},
        {"5", DIK_5, 3, 0},
        {"M", DIK_M, 4, 5},
        {"SPACE", DIK_SPACE, 4, 4},
        {"COMMA", DIK_COMMA, 4, 3},
        {"PERIOD", DIK_PERIOD, 4, 1},
        {"N", DIK_N, 4, 0},
        {"7", DIK_7, 5, 5},
        {"0", DIK_0, 5, 4},
        {"8", DIK_8, 5, 3},
        {"MINUS", DIK_MINUS, 5, 2},
        {"9", DIK_9, 5, 1},
        {"6", DIK_6, 5, 0},
        {"U", DIK_U, 6, 5},
        {"P", DIK_P, 6, 4},
        {"I", DIK_I, 6, 3},
        {"RETURN", DIK_RETURN, 6, 2},
        {"O", DIK_O, 6, 1},
        {"Y", DIK_Y, 6, 0},
        {"J", DIK_J, 7, 5},
        {"SEMICOLON", DIK_SEMICOLON, 7, 4},
        {"K", DIK_K, 7, 3},
        {"APOSTROPHE", DIK_APOSTROPHE, 7, 2},
        {"L", DIK_L, 7, 1},
        {"H", DIK_H, 7, 0},
    };
    for (const Case& c : cases) {
        const Rows got = scanWith({c.key});
        const Rows wanted = withCleared({{c.row, c.bit}});
        EXPECT_EQ(got, wanted) << c.name << ": got" << describeRows(got) << ", wanted"
                               << describeRows(wanted);
    }
}

TEST_F(Keyboard, ExtraKeysPressCtrlWithTheirMatrixKey) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> keys;
        Rows wanted;
    };
    // LEFT is written out in full: 0x3B is CTRL's bit 2 cleared in row 1, and 0x1F is M's bit 5
    // cleared in row 4. LEFT, BACK and CTRL with M all give these same rows, so the machine cannot
    // tell them apart. Two extra keys held together share the one CTRL bit.
    const Case cases[] = {
        {"LEFT", {DIK_LEFT}, {0x3F, 0x3B, 0x3F, 0x3F, 0x1F, 0x3F, 0x3F, 0x3F}},
        {"BACK", {DIK_BACK}, withCleared({{1, 2}, {4, 5}})},
        {"M with LCONTROL", {DIK_M, DIK_LCONTROL}, withCleared({{1, 2}, {4, 5}})},
        {"RIGHT", {DIK_RIGHT}, withCleared({{1, 2}, {4, 3}})},
        {"UP", {DIK_UP}, withCleared({{1, 2}, {4, 1}})},
        {"DOWN", {DIK_DOWN}, withCleared({{1, 2}, {4, 4}})},
        {"INSERT", {DIK_INSERT}, withCleared({{1, 2}, {7, 1}})},
        {"DELETE", {DIK_DELETE}, withCleared({{1, 2}, {7, 4}})},
        {"END", {DIK_END}, withCleared({{1, 2}, {7, 2}})},
        {"UP and INSERT", {DIK_UP, DIK_INSERT}, withCleared({{1, 2}, {4, 1}, {7, 1}})},
        {"LEFT and BACK", {DIK_LEFT, DIK_BACK}, withCleared({{1, 2}, {4, 5}})},
        {"ESCAPE is BREAK", {DIK_ESCAPE}, withCleared({{1, 2}, {5, 2}})},
    };
    for (const Case& c : cases) {
        const Rows got = scanWith(c.keys);
        EXPECT_EQ(got, c.wanted) << c.name << ": got" << describeRows(got) << ", wanted"
                                 << describeRows(c.wanted);
    }
}

TEST_F(Keyboard, KeysOffTheMatrixChangeNothing) {
    // Only the left SHIFT and CONTROL keys are on the matrix, so their right-hand twins must do
    // nothing. 0xFF is the highest index a key byte can hold.
    for (uint8_t key : {DIK_RSHIFT, DIK_RCONTROL, DIK_TAB, DIK_EQUALS, DIK_SLASH, DIK_GRAVE, DIK_LBRACKET,
                        DIK_BACKSLASH, uint8_t{0x3B}, uint8_t{0xFF}}) {
        const Rows got = scanWith({key});
        EXPECT_EQ(got, NO_KEY) << "key 0x" << std::hex << int(key) << ": got" << describeRows(got);
    }
}

TEST_F(Keyboard, RowsFollowTheKeysFromScanToScan) {
    EXPECT_EQ(currentRows(), NO_KEY) << "before the first scan every key is up";
    std::fill_n(machine.keyboardRows, 8, 0x00); // as a state of an older Pelmo may hold them
    EXPECT_EQ(scanWith({}), NO_KEY);
    // The same check again, now with no host key changed since the last scan. A scan that updated
    // rows only when a key changed would leave the zeros, which read as every key held down.
    std::fill_n(machine.keyboardRows, 8, 0x00);
    EXPECT_EQ(scanWith({}), NO_KEY);
    EXPECT_EQ(scanWith({DIK_A}), withCleared({{1, 4}}));
    // A is released in the same scan that presses LEFT, so row 1 must get bit 4 back while bit 2
    // is cleared.
    EXPECT_EQ(scanWith({DIK_LEFT}), withCleared({{1, 2}, {4, 5}}));
    EXPECT_EQ(scanWith({}), NO_KEY) << "an extra key lasts only while it is held";
}

TEST_F(Keyboard, ScanReadsTheHostTwiceSoALostDeviceCostsNoFrame) {
    hostKeys[DIK_Q] = 0x80;
    failingReads = 1; // the first read only gets the device back
    scanKeyboard(machine);
    // The count starts from zero in the fixture, so 2 means one failed read and one retry within a
    // single scan.
    EXPECT_EQ(keyboardReads, 2);
    EXPECT_EQ(currentRows(), withCleared({{0, 4}}));

    // Q is let go on the host, but no read succeeds to report it, so its bit must stay cleared.
    hostKeys[DIK_Q] = 0;
    failingReads = 2; // both reads fail: the last known keys stay
    scanKeyboard(machine);
    EXPECT_EQ(currentRows(), withCleared({{0, 4}}));
}

TEST_F(Keyboard, TheWindowReadsZeroInBitsSixAndSeven) {
    scanWith({});
    // The loop stops at 254 because address 0x68FF behaves differently: it reads 0xFF, top bits
    // included, as checked below. Bit 7 carries the field sync when that option is on, so this
    // test needs it off.
    for (int low = 0; low < 255; ++low)
        ASSERT_EQ(readMemory(static_cast<uint16_t>(0x6800 | low)) & 0xC0, 0) << "low byte " << low;
    EXPECT_EQ(readMemory(0x68FF), 0xFF);
}

} // namespace
