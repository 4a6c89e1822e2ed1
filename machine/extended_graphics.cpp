#include "machine/extended_graphics.h"

#include "machine/display.h"

#include <algorithm>
#include <cstring>

void syncVideoBanks(ExtendedVideo& video, const uint8_t* window) {
    std::memcpy(video.banks + VIDEO_BANK_SIZE * videoBankOf(video.control), window, VIDEO_BANK_SIZE);
}

void writeGraphicsControl(ExtendedVideo& video, uint8_t* window, uint8_t value) {
    if (videoBankOf(value) != videoBankOf(video.control)) {
        syncVideoBanks(video, window);
        std::memcpy(window, video.banks + VIDEO_BANK_SIZE * videoBankOf(value), VIDEO_BANK_SIZE);
    }
    video.control = value;
}

namespace {

// Every byte of a mode spans 8 or 16 pixels of the picture; its pixels, for all 256 values, are
// worked out once per mode and colour set.
constexpr int MAX_BYTE_PIXELS = 16;
struct ByteExpansion {
    int mode = -1;
    bool colourSet1 = false;
    int pixelsPerByte = 0;
    uint32_t pixels[256][MAX_BYTE_PIXELS];
};

// One rule for every mode: a point is 256 / width pixels wide; a 2-bit point takes the colour
// set's four colours, a 1-bit point black or the set's first colour.
void expandBytes(ByteExpansion& table, int mode, bool colourSet1) {
    const GraphicsMode& m = GRAPHICS_MODES[mode];
    const int pointWidth = 256 / m.width, pointsPerByte = 8 / m.bitsPerPoint;
    const int mask = (1 << m.bitsPerPoint) - 1;
    uint32_t colours[4];
    for (int v = 0; v < 4; ++v) {
        const int index =
            m.bitsPerPoint == 2 ? POINT_COLOURS[colourSet1][v] : (v != 0 ? POINT_COLOURS[colourSet1][0] : -1);
        colours[v] = index < 0 ? PIXEL_BLACK : pixelFromColourWord(colourTable[index]);
    }
    for (int byte = 0; byte < 256; ++byte) {
        uint32_t* pixel = table.pixels[byte];
        for (int q = pointsPerByte - 1; q >= 0; --q)
            pixel = std::fill_n(pixel, pointWidth, colours[byte >> (q * m.bitsPerPoint) & mask]);
    }
    table.mode = mode;
    table.colourSet1 = colourSet1;
    table.pixelsPerByte = pointWidth * pointsPerByte;
}

// Each row of points is laid out once and copied down for the rows of pixels a point is high. The
// width of a byte is a constant of the loop, so that its copies inline.
template <int PIXELS_PER_BYTE>
void composeRows(const ByteExpansion& table, int rows, const uint8_t* video, uint32_t* frame, int stride) {
    const int pointHeight = 192 / rows;
    for (int r = 0; r < rows; ++r) {
        uint32_t* const line = frame + r * pointHeight * stride;
        for (int b = 0; b < 256 / PIXELS_PER_BYTE; ++b)
            std::memcpy(line + b * PIXELS_PER_BYTE, table.pixels[*video++],
                        PIXELS_PER_BYTE * sizeof(uint32_t));
        for (int dy = 1; dy < pointHeight; ++dy)
            std::memcpy(line + dy * stride, line, 256 * sizeof(uint32_t));
    }
}

} // namespace

void composeGraphicsMode(int mode, bool colourSet1, const uint8_t* video, uint32_t* frame, int stride,
                         int left, int top) {
    static ByteExpansion table;
    if (table.mode != mode || table.colourSet1 != colourSet1) expandBytes(table, mode, colourSet1);
    uint32_t* const picture = frame + top * stride + left;
    if (table.pixelsPerByte == 8)
        composeRows<8>(table, GRAPHICS_MODES[mode].rows, video, picture, stride);
    else
        composeRows<MAX_BYTE_PIXELS>(table, GRAPHICS_MODES[mode].rows, video, picture, stride);
}
