#include "machine/address_space.h"
#include "machine/display.h"

#include <algorithm>

namespace {

constexpr int GREEN = 0, BUFF = 4, DARK_GREEN = 8, BRIGHT_GREEN = 9, DARK_ORANGE = 10, ORANGE_YELLOW = 11;

// The colour of the lit pixels of codes 129-255: one of the eight colours per run of 16 codes
// (129-144 green ... 241-255 orange). Code 128 counts as an ordinary character.
int blockColour(int code) {
    return (code - 129) / 16;
}

// The four points of a graphics byte take these colours; in set 1, value 2 is orange (7) and
// value 3 magenta (6).
constexpr int pointColours[2][4] = {{GREEN, 1, 2, 3}, {BUFF, 5, 7, 6}};

void putPixel(int x, int y, int colourIndex) {
    glyphAtlas[y * ATLAS_WIDTH + x] = pixelFromColourWord(colourTable[colourIndex]);
}

void drawCharacters() {
    for (int code = 0; code < 256; ++code) {
        const int cellX = 8 * (code % 32), cellY = 12 * (code / 32);
        const int lit0 = code > 128 ? blockColour(code) : BRIGHT_GREEN;
        const int lit1 = code > 128 ? blockColour(code) : ORANGE_YELLOW;
        for (int k = 0; k < 12; ++k) {
            const uint8_t pattern = fontData[12 * code + k];
            for (int j = 0; j < 8; ++j) {
                const bool lit = (pattern >> j & 1) != 0; // bit 0 is the leftmost pixel
                putPixel(cellX + j, ATLAS_TEXT_SET0 + cellY + k, lit ? lit0 : DARK_GREEN);
                putPixel(cellX + j, ATLAS_TEXT_SET1 + cellY + k, lit ? lit1 : DARK_ORANGE);
            }
        }
    }
}

void drawGraphicsBytes() {
    for (int v = 0; v < 256; ++v) {
        const int cellX = 8 * (v % 32), cellY = 3 * (v / 32);
        for (int q = 0; q < 4; ++q) {
            const int point = v >> (6 - 2 * q) & 3;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    putPixel(cellX + 2 * q + dx, ATLAS_GRAPHICS_SET0 + cellY + dy, pointColours[0][point]);
                    putPixel(cellX + 2 * q + dx, ATLAS_GRAPHICS_SET1 + cellY + dy, pointColours[1][point]);
                }
            }
        }
    }
}

} // namespace

void buildGlyphAtlas() {
    std::fill_n(glyphAtlas, ATLAS_WIDTH * ATLAS_HEIGHT, PIXEL_BLACK);
    drawCharacters();
    drawGraphicsBytes();
}
