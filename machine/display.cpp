#include "machine/display.h"

#include "machine/vz_machine.h"

#include <algorithm>
#include <cstring>

// In ColourIndex order.
const uint32_t colourTable[COLOUR_COUNT] = {
    0x0000FF00, // COLOUR_GREEN
    0x0000FFFF, // COLOUR_YELLOW
    0x00FF0000, // COLOUR_BLUE
    0x000000FF, // COLOUR_RED
    0x0090E0E0, // COLOUR_BUFF
    0x00A0C000, // COLOUR_CYAN
    0x00FF00FF, // COLOUR_MAGENTA
    0x000070F0, // COLOUR_ORANGE
    0x00004000, // COLOUR_DARK_GREEN
    0x0018E000, // COLOUR_BRIGHT_GREEN
    0x00001040, // COLOUR_DARK_ORANGE
    0x0018C4FF, // COLOUR_ORANGE_YELLOW
};

// The picture: 256 x 192 pixels at (32, 24) inside the 320 x 240 frame, with a border of 32
// pixels left and right and 24 above and below. Text mode shows 32 x 16 characters of 8 x 12
// pixels from the first 512 bytes of video memory, inside a black border. Graphics mode shows
// 64 rows of 32 bytes, each byte four points of 2 x 3 pixels (bits 7-6 leftmost), inside a green
// border in colour set 0 and a buff one in colour set 1. Every cell is drawn in advance into the
// atlas, so a frame is one fill and one rectangle copy per cell.
namespace {

constexpr int PICTURE_LEFT = 32;
constexpr int PICTURE_TOP = 24;
constexpr int TEXT_ROWS = 16;
constexpr int GRAPHICS_ROWS = 64;

void copyCell(VzMachine& m, int sourceX, int sourceY, int height, int targetX, int targetY) {
    const uint32_t* source = m.glyphAtlas + sourceY * ATLAS_WIDTH + sourceX;
    uint32_t* target = m.frameBitmap + targetY * FRAME_WIDTH + targetX;
    for (int row = 0; row < height; ++row)
        std::memcpy(target + row * FRAME_WIDTH, source + row * ATLAS_WIDTH, CELL_WIDTH * sizeof(uint32_t));
}

void composeCells(VzMachine& m, int rows, int cellHeight, int atlasBase) {
    const uint8_t* cell = videoRam(m);
    for (int r = 0; r < rows; ++r) {
        for (int u = 0; u < CELLS_PER_ROW; ++u) {
            const uint8_t v = *cell++;
            copyCell(m, CELL_WIDTH * (v % CELLS_PER_ROW), atlasBase + cellHeight * (v / CELLS_PER_ROW),
                     cellHeight, PICTURE_LEFT + CELL_WIDTH * u, PICTURE_TOP + cellHeight * r);
        }
    }
}

} // namespace

void composeFrame(VzMachine& m) {
    const uint8_t latch = m.outputLatch;
    const bool colourSet1 = (latch & LATCH_COLOUR_SET) != 0;
    if (latch & LATCH_GRAPHICS) {
        std::fill_n(m.frameBitmap, FRAME_WIDTH * FRAME_HEIGHT,
                    pixelFromColourWord(colourTable[colourSet1 ? COLOUR_BUFF : COLOUR_GREEN]));
        composeCells(m, GRAPHICS_ROWS, GRAPHICS_CELL_HEIGHT,
                     colourSet1 ? ATLAS_GRAPHICS_SET1 : ATLAS_GRAPHICS_SET0);
    } else {
        std::fill_n(m.frameBitmap, FRAME_WIDTH * FRAME_HEIGHT, PIXEL_BLACK);
        composeCells(m, TEXT_ROWS, TEXT_CELL_HEIGHT, colourSet1 ? ATLAS_TEXT_SET1 : ATLAS_TEXT_SET0);
    }
}

void presentFrame(VzMachine& m) {
    if (m.host.showFrame != nullptr) m.host.showFrame(m.host.context, m.frameBitmap);
}
