#include "machine/screen_text.h"

#include "machine/vz_machine.h"

namespace {

// The quadrant blocks by their four bits (bit 3 top left, 2 top right, 1 bottom left, 0 bottom
// right), as the block-graphics codes light them.
constexpr const char* QUADRANT_BLOCKS[16] = {
    " ",      // none
    "\u2597", // bottom right
    "\u2596", // bottom left
    "\u2584", // bottom half
    "\u259D", // top right
    "\u2590", // right half
    "\u259E", // top right and bottom left
    "\u259F", // all but top left
    "\u2598", // top left
    "\u259A", // top left and bottom right
    "\u258C", // left half
    "\u2599", // all but top right
    "\u2580", // top half
    "\u259C", // all but bottom left
    "\u259B", // all but bottom right
    "\u2588", // full
};

constexpr int FIRST_INVERSE_CODE = 64;
constexpr int FIRST_BLOCK_CODE = 128;
constexpr int UP_ARROW_CODE = 30;
constexpr int LEFT_ARROW_CODE = 31;

constexpr int GRAPHICS_ROWS = 64;
constexpr int GRAPHICS_BYTES_PER_ROW = 32;
constexpr int POINTS_PER_BYTE = 4;

// The colour value, 0-3, of point x (0-127) of graphics row y (0-63).
int graphicsPoint(const uint8_t* video, int x, int y) {
    const uint8_t byte = video[y * GRAPHICS_BYTES_PER_ROW + x / POINTS_PER_BYTE];
    return byte >> (2 * (POINTS_PER_BYTE - 1 - x % POINTS_PER_BYTE)) & 3;
}

} // namespace

std::string quadrantBlock(int quarters) {
    return QUADRANT_BLOCKS[quarters & 15];
}

std::string screenCharacter(uint8_t code) {
    if (code >= FIRST_BLOCK_CODE) return quadrantBlock(code);
    const bool inverse = code >= FIRST_INVERSE_CODE;
    const int glyph = code % FIRST_INVERSE_CODE;
    if (glyph == UP_ARROW_CODE) return "\u2191";
    if (glyph == LEFT_ARROW_CODE) return "\u2190";
    // Glyphs 0-31 are '@' to '_' of ASCII, 32-63 ' ' to '?'.
    char c = static_cast<char>(glyph < 32 ? glyph + 64 : glyph);
    if (inverse && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::string(1, c);
}

std::string screenText(const VzMachine& m) {
    const uint8_t* video = m.memoryImage + VIDEO_RAM_START;
    std::string text;
    if ((m.outputLatch & LATCH_GRAPHICS) == 0) {
        for (int line = 0; line < SCREEN_TEXT_LINES; ++line) {
            for (int column = 0; column < SCREEN_TEXT_COLUMNS; ++column)
                text += screenCharacter(video[line * SCREEN_TEXT_COLUMNS + column]);
            text += '\n';
        }
        return text;
    }
    for (int y = 0; y < GRAPHICS_ROWS; y += 2) {
        for (int x = 0; x < GRAPHICS_BYTES_PER_ROW * POINTS_PER_BYTE; x += 2) {
            const int quarters = (graphicsPoint(video, x, y) != 0 ? 8 : 0) |
                                 (graphicsPoint(video, x + 1, y) != 0 ? 4 : 0) |
                                 (graphicsPoint(video, x, y + 1) != 0 ? 2 : 0) |
                                 (graphicsPoint(video, x + 1, y + 1) != 0 ? 1 : 0);
            text += quadrantBlock(quarters);
        }
        text += '\n';
    }
    return text;
}
