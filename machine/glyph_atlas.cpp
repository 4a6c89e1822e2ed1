#include "machine/display.h"

#include "machine/vz_machine.h"

#include <algorithm>

namespace {

// Codes above 128 light their pixels in one of the eight colours per run of 16 codes
// (129-144 green ... 241-255 orange); code 128 counts as an ordinary character.
constexpr int FIRST_BLOCK_CODE = 129;
constexpr int CODES_PER_BLOCK = 16;

int blockColour(int code) {
    return COLOUR_GREEN + (code - FIRST_BLOCK_CODE) / CODES_PER_BLOCK;
}

// The colour of each point value of a graphics byte, per colour set; in set 1, value 2 is orange
// and value 3 magenta.
constexpr int POINT_COLOURS[2][4] = {
    {COLOUR_GREEN, COLOUR_YELLOW, COLOUR_BLUE, COLOUR_RED},
    {COLOUR_BUFF, COLOUR_CYAN, COLOUR_ORANGE, COLOUR_MAGENTA},
};
constexpr int POINTS_PER_BYTE = CELL_WIDTH / POINT_WIDTH;

void putPixel(uint32_t* atlas, int x, int y, int colourIndex) {
    atlas[y * ATLAS_WIDTH + x] = pixelFromColourWord(colourTable[colourIndex]);
}

// A glyph of the character generator is one byte per pixel row, as many rows as a text cell.
void drawCharacters(VzMachine& m) {
    for (int code = 0; code < 256; ++code) {
        const int cellX = CELL_WIDTH * (code % CELLS_PER_ROW),
                  cellY = TEXT_CELL_HEIGHT * (code / CELLS_PER_ROW);
        const int lit0 = code >= FIRST_BLOCK_CODE ? blockColour(code) : COLOUR_BRIGHT_GREEN;
        const int lit1 = code >= FIRST_BLOCK_CODE ? blockColour(code) : COLOUR_ORANGE_YELLOW;
        for (int k = 0; k < TEXT_CELL_HEIGHT; ++k) {
            const uint8_t pattern = m.fontData[TEXT_CELL_HEIGHT * code + k];
            for (int j = 0; j < CELL_WIDTH; ++j) {
                const bool lit = (pattern >> j & 1) != 0; // bit 0 is the leftmost pixel
                putPixel(m.glyphAtlas, cellX + j, ATLAS_TEXT_SET0 + cellY + k,
                         lit ? lit0 : COLOUR_DARK_GREEN);
                putPixel(m.glyphAtlas, cellX + j, ATLAS_TEXT_SET1 + cellY + k,
                         lit ? lit1 : COLOUR_DARK_ORANGE);
            }
        }
    }
}

void drawGraphicsBytes(VzMachine& m) {
    for (int v = 0; v < 256; ++v) {
        const int cellX = CELL_WIDTH * (v % CELLS_PER_ROW),
                  cellY = GRAPHICS_CELL_HEIGHT * (v / CELLS_PER_ROW);
        for (int q = 0; q < POINTS_PER_BYTE; ++q) {
            const int point = v >> (2 * (POINTS_PER_BYTE - 1 - q)) & 3; // bits 7-6 leftmost
            for (int dy = 0; dy < GRAPHICS_CELL_HEIGHT; ++dy) {
                for (int dx = 0; dx < POINT_WIDTH; ++dx) {
                    const int x = cellX + POINT_WIDTH * q + dx;
                    putPixel(m.glyphAtlas, x, ATLAS_GRAPHICS_SET0 + cellY + dy, POINT_COLOURS[0][point]);
                    putPixel(m.glyphAtlas, x, ATLAS_GRAPHICS_SET1 + cellY + dy, POINT_COLOURS[1][point]);
                }
            }
        }
    }
}

} // namespace

void buildGlyphAtlas(VzMachine& m) {
    std::fill_n(m.glyphAtlas, ATLAS_WIDTH * ATLAS_HEIGHT, PIXEL_BLACK);
    drawCharacters(m);
    drawGraphicsBytes(m);
}
