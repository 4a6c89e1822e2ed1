#include "machine/display.h"

#include "machine/address_space.h"
#include "machine/host_interface.h"

#include <algorithm>
#include <cstring>

const uint32_t colourTable[12] = {
    0x0000FF00, // 0 green
    0x0000FFFF, // 1 yellow
    0x00FF0000, // 2 blue
    0x000000FF, // 3 red
    0x0090E0E0, // 4 buff
    0x00A0C000, // 5 cyan
    0x00FF00FF, // 6 magenta
    0x000070F0, // 7 orange
    0x00004000, // 8 dark green: unlit character pixels, colour set 0
    0x0018E000, // 9 bright green: lit character pixels, colour set 0
    0x00001040, // 10 dark orange: unlit character pixels, colour set 1
    0x0018C4FF, // 11 orange-yellow: lit character pixels, colour set 1
};

uint32_t glyphAtlas[ATLAS_WIDTH * ATLAS_HEIGHT];
uint32_t frameBitmap[FRAME_WIDTH * FRAME_HEIGHT];

// The picture: 256 x 192 pixels at (32, 24) inside the 320 x 240 frame, with a border of 32
// pixels left and right and 24 above and below. Text mode shows 32 x 16 characters of 8 x 12
// pixels from the first 512 bytes of video memory, inside a black border. Graphics mode shows
// 64 rows of 32 bytes, each byte four points of 2 x 3 pixels (bits 7-6 leftmost), inside a green
// border in colour set 0 and a buff one in colour set 1. Every cell is drawn in advance into the
// atlas, so a frame is one fill and one rectangle copy per cell.
namespace {

constexpr int PICTURE_LEFT = 32;
constexpr int PICTURE_TOP = 24;
constexpr int CELL_WIDTH = 8;
constexpr int TEXT_CELL_HEIGHT = 12;
constexpr int GRAPHICS_CELL_HEIGHT = 3;
constexpr int COLUMNS = 32;
constexpr int TEXT_ROWS = 16;
constexpr int GRAPHICS_ROWS = 64;

void copyCell(int sourceX, int sourceY, int height, int targetX, int targetY) {
    const uint32_t* source = glyphAtlas + sourceY * ATLAS_WIDTH + sourceX;
    uint32_t* target = frameBitmap + targetY * FRAME_WIDTH + targetX;
    for (int row = 0; row < height; ++row)
        std::memcpy(target + row * FRAME_WIDTH, source + row * ATLAS_WIDTH, CELL_WIDTH * sizeof(uint32_t));
}

void composeCells(int rows, int cellHeight, int atlasBase) {
    const uint8_t* cell = videoRam;
    for (int r = 0; r < rows; ++r) {
        for (int u = 0; u < COLUMNS; ++u) {
            const uint8_t v = *cell++;
            copyCell(CELL_WIDTH * (v % 32), atlasBase + cellHeight * (v / 32), cellHeight,
                     PICTURE_LEFT + CELL_WIDTH * u, PICTURE_TOP + cellHeight * r);
        }
    }
}

} // namespace

void composeFrame() {
    const uint8_t latch = outputLatch;
    const bool colourSet1 = (latch & LATCH_COLOUR_SET) != 0;
    if (latch & LATCH_GRAPHICS) {
        std::fill_n(frameBitmap, FRAME_WIDTH * FRAME_HEIGHT,
                    pixelFromColourWord(colourTable[colourSet1 ? 4 : 0]));
        composeCells(GRAPHICS_ROWS, GRAPHICS_CELL_HEIGHT,
                     colourSet1 ? ATLAS_GRAPHICS_SET1 : ATLAS_GRAPHICS_SET0);
    } else {
        std::fill_n(frameBitmap, FRAME_WIDTH * FRAME_HEIGHT, PIXEL_BLACK);
        composeCells(TEXT_ROWS, TEXT_CELL_HEIGHT, colourSet1 ? ATLAS_TEXT_SET1 : ATLAS_TEXT_SET0);
    }
}

void presentFrame() {
    if (machineHost.showFrame != nullptr) machineHost.showFrame(frameBitmap);
}
