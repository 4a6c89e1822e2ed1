// The VZ's screen and speaker statements: MODE, COLOR, SET, RESET and POINT, on the video memory
// and the latch; SOUND through the machine's speaker (sound_table.h).
//
// In text mode (MODE(0)) a point is a quarter of a block-graphics cell: 64 x 32 points, the cell's
// code 0x80 + 16 x (colour - 1) + its lit quarters (8 top left, 4 top right, 2 bottom left, 1
// bottom right), so a cell takes the colour of the last point set in it. In graphics mode
// (MODE(1)) a point is two bits of 128 x 64, four to a byte from the left; SET writes COLOR's
// foreground less one (1 to 4: the colour set's four colours), RESET the background's 0, and POINT
// gives the point's colour number, 1 to 4 (in text mode -1 for a lit point, 0 for one not).
#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"
#include "basic/sound_table.h"

namespace {

constexpr int TEXT_POINTS_ACROSS = 64, TEXT_POINTS_DOWN = 32;
constexpr int GRAPHICS_POINTS_ACROSS = 128, GRAPHICS_POINTS_DOWN = 64;
constexpr int BYTES_PER_ROW = 32;
constexpr int GRAPHICS_BYTES = GRAPHICS_POINTS_DOWN * BYTES_PER_ROW;
constexpr uint8_t BLOCK_CODE = 0x80;

bool graphicsMode(Interpreter& in) {
    return (in.peek(LATCH_COPY) & LATCH_GRAPHICS) != 0;
}

void writeLatch(Interpreter& in, uint8_t value) {
    in.poke(LATCH_COPY, value);
    in.poke(OUTPUT_LATCH, value);
}

bool readPoint(Interpreter& in, int32_t& x, int32_t& y) {
    const bool graphics = graphicsMode(in);
    return in.expect('(') &&
           evaluateInteger(in, 0, (graphics ? GRAPHICS_POINTS_ACROSS : TEXT_POINTS_ACROSS) - 1, x) &&
           in.expect(',') &&
           evaluateInteger(in, 0, (graphics ? GRAPHICS_POINTS_DOWN : TEXT_POINTS_DOWN) - 1, y) &&
           in.expect(')');
}

uint8_t quarter(int32_t x, int32_t y) {
    return static_cast<uint8_t>(y % 2 == 0 ? (x % 2 == 0 ? 8 : 4) : (x % 2 == 0 ? 2 : 1));
}

} // namespace

bool doSetOrReset(Interpreter& in, bool set) {
    int32_t x = 0, y = 0;
    if (!readPoint(in, x, y)) return false;
    in.charge(BASIC_COSTS.graphicsPoint);
    if (graphicsMode(in)) {
        const auto at = static_cast<uint16_t>(VIDEO_RAM + y * BYTES_PER_ROW + x / 4);
        const int shift = (3 - x % 4) * 2;
        const int value = set ? (in.record.colour - 1) & 3 : 0;
        in.poke(at, static_cast<uint8_t>((in.peek(at) & ~(3 << shift)) | value << shift));
        return true;
    }
    const auto at = static_cast<uint16_t>(VIDEO_RAM + y / 2 * BYTES_PER_ROW + x / 2);
    uint8_t cell = in.peek(at);
    if (cell < BLOCK_CODE) cell = BLOCK_CODE;
    if (set) {
        cell = static_cast<uint8_t>(BLOCK_CODE | ((in.record.colour - 1) & 7) << 4 | (cell & 0x0F) |
                                    quarter(x, y));
    } else {
        cell = static_cast<uint8_t>(cell & ~quarter(x, y));
    }
    in.poke(at, cell);
    return true;
}

bool pointValue(Interpreter& in, BasicValue& value) {
    int32_t x = 0, y = 0;
    if (!readPoint(in, x, y)) return false;
    in.charge(BASIC_COSTS.graphicsPoint);
    if (graphicsMode(in)) {
        const uint8_t byte = in.peek(static_cast<uint16_t>(VIDEO_RAM + y * BYTES_PER_ROW + x / 4));
        value = integerValue(static_cast<int16_t>((byte >> ((3 - x % 4) * 2) & 3) + 1));
        return true;
    }
    const uint8_t cell = in.peek(static_cast<uint16_t>(VIDEO_RAM + y / 2 * BYTES_PER_ROW + x / 2));
    value = integerValue(cell >= BLOCK_CODE && (cell & quarter(x, y)) != 0 ? -1 : 0);
    return true;
}

bool doMode(Interpreter& in) {
    int32_t mode = 0;
    if (!evaluateInteger(in, 0, 1, mode)) return false;
    const uint8_t latch = in.peek(LATCH_COPY);
    writeLatch(in, static_cast<uint8_t>(mode == 1 ? latch | LATCH_GRAPHICS : latch & ~LATCH_GRAPHICS));
    if (mode == 1) {
        for (int i = 0; i < GRAPHICS_BYTES; ++i)
            in.poke(static_cast<uint16_t>(VIDEO_RAM + i), 0);
        in.charge(GRAPHICS_BYTES * BASIC_COSTS.character / 2);
    } else {
        in.print(CLEAR_SCREEN_CODE);
    }
    return true;
}

bool doColour(Interpreter& in) {
    // COLOR foreground, background; either may be left out (COLOR ,1).
    if (in.skipSpaces() != ',') {
        int32_t foreground = 0;
        if (!evaluateInteger(in, 1, 8, foreground)) return false;
        in.record.colour = static_cast<uint8_t>(foreground);
    }
    if (in.accept(',')) {
        int32_t background = 0;
        if (!evaluateInteger(in, 0, 1, background)) return false;
        const uint8_t latch = in.peek(LATCH_COPY);
        writeLatch(in,
                   static_cast<uint8_t>(background ? latch | LATCH_COLOUR_SET : latch & ~LATCH_COLOUR_SET));
    }
    return true;
}

bool doSound(Interpreter& in) {
    // SOUND pitch,duration; further notes after a semicolon: SOUND 16,1;18,1.
    do {
        int32_t pitch = 0, duration = 0;
        if (!evaluateInteger(in, 0, HIGHEST_SOUND_PITCH, pitch) || !in.expect(',') ||
            !evaluateInteger(in, 1, LONGEST_SOUND_DURATION, duration))
            return false;
        const int32_t cycles = duration * SOUND_DURATION_STEP_CYCLES;
        if (in.machine.playNote)
            in.machine.playNote(in.machine.context, pitch == 0 ? 0 : SOUND_PITCH_CENTIHERTZ[pitch - 1],
                                cycles);
        in.record.waitCycles += cycles;
    } while (in.accept(';'));
    return true;
}
