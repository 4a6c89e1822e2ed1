#pragma once

#include <cstdint>

struct VzMachine;

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr int ATLAS_WIDTH = 320;
constexpr int ATLAS_HEIGHT = 480;

// A cell is 8 pixels wide: a character 12 rows high, a graphics byte 3 rows (four points of
// 2 x 3 pixels). Both the picture and the atlas hold 32 cells to a row.
constexpr int CELL_WIDTH = 8;
constexpr int TEXT_CELL_HEIGHT = 12;
constexpr int GRAPHICS_CELL_HEIGHT = 3;
constexpr int POINT_WIDTH = 2;
constexpr int CELLS_PER_ROW = 32;

// First atlas row of each block of cells; cell v of a block sits at x = CELL_WIDTH (v mod 32)
// and a cell height times (v div 32) rows down.
constexpr int ATLAS_TEXT_SET0 = 0;
constexpr int ATLAS_TEXT_SET1 = 96;
constexpr int ATLAS_GRAPHICS_SET0 = 192;
constexpr int ATLAS_GRAPHICS_SET1 = 228;

// The index of each of the machine's colours in colourTable.
enum ColourIndex : int {
    COLOUR_GREEN,
    COLOUR_YELLOW,
    COLOUR_BLUE,
    COLOUR_RED,
    COLOUR_BUFF,
    COLOUR_CYAN,
    COLOUR_MAGENTA,
    COLOUR_ORANGE,
    COLOUR_DARK_GREEN,    // unlit character pixels, colour set 0
    COLOUR_BRIGHT_GREEN,  // lit character pixels, colour set 0
    COLOUR_DARK_ORANGE,   // unlit character pixels, colour set 1
    COLOUR_ORANGE_YELLOW, // lit character pixels, colour set 1
    COLOUR_COUNT
};

// The machine's twelve colours as 0x00BBGGRR colour words (red in the low byte).
extern const uint32_t colourTable[COLOUR_COUNT];

// Pixels in the buffers below are 0xFFRRGGBB: opaque, red in bits 16-23, the layout a Qt
// QImage::Format_RGB32 or ARGB32 image uses.
constexpr uint32_t pixelFromColourWord(uint32_t bgr) {
    return 0xFF000000u | (bgr & 0xFFu) << 16 | (bgr & 0xFF00u) | (bgr >> 16 & 0xFFu);
}
constexpr uint32_t PIXEL_BLACK = 0xFF000000u;

// The machine's glyphAtlas from its fontData; frameBitmap from its video memory and latch.
void buildGlyphAtlas(VzMachine& m);
void composeFrame(VzMachine& m);
void presentFrame(VzMachine& m); // hands frameBitmap to the host's showFrame
