#include "machine/extended_graphics.h"

#include "machine/display.h"

#include <algorithm>
#include <cstring>

ExtendedVideo extendedVideo;
bool graphicsPortWritten = false;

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

// One rule for every mode: a point is 256 / width pixels wide and 192 / rows high; a 2-bit point
// takes the colour set's four colours, a 1-bit point black or the set's first colour.
void composeGraphicsMode(int mode, bool colourSet1, const uint8_t* video, uint32_t* frame, int stride,
                         int left, int top) {
    constexpr int PICTURE_WIDTH = 256, PICTURE_HEIGHT = 192;
    const GraphicsMode& m = GRAPHICS_MODES[mode];
    const int pointWidth = PICTURE_WIDTH / m.width, pointHeight = PICTURE_HEIGHT / m.rows;
    const int pointsPerByte = 8 / m.bitsPerPoint, bytesPerRow = m.width / pointsPerByte;
    const int mask = (1 << m.bitsPerPoint) - 1;
    uint32_t colours[4];
    for (int v = 0; v < 4; ++v) {
        const int index =
            m.bitsPerPoint == 2 ? POINT_COLOURS[colourSet1][v] : (v != 0 ? POINT_COLOURS[colourSet1][0] : -1);
        colours[v] = index < 0 ? PIXEL_BLACK : pixelFromColourWord(colourTable[index]);
    }
    uint32_t line[PICTURE_WIDTH];
    for (int r = 0; r < m.rows; ++r) {
        uint32_t* pixel = line;
        for (int b = 0; b < bytesPerRow; ++b) {
            const uint8_t byte = video[r * bytesPerRow + b];
            for (int q = pointsPerByte - 1; q >= 0; --q) {
                pixel = std::fill_n(pixel, pointWidth, colours[byte >> (q * m.bitsPerPoint) & mask]);
            }
        }
        for (int dy = 0; dy < pointHeight; ++dy)
            std::memcpy(frame + (top + r * pointHeight + dy) * stride + left, line, sizeof line);
    }
}
