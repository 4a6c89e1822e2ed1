#pragma once

#include <cstdint>

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr int ATLAS_WIDTH = 320;
constexpr int ATLAS_HEIGHT = 480;

// First atlas row of each block of cells; cell v of a block sits at x = 8 (v mod 32) and
// 12 (v div 32) rows down for characters, 3 (v div 32) rows down for graphics bytes.
constexpr int ATLAS_TEXT_SET0 = 0;
constexpr int ATLAS_TEXT_SET1 = 96;
constexpr int ATLAS_GRAPHICS_SET0 = 192;
constexpr int ATLAS_GRAPHICS_SET1 = 228;

// The machine's twelve colours as 0x00BBGGRR colour words (red in the low byte).
extern const uint32_t colourTable[12];

// Pixels in the buffers below are 0xFFRRGGBB: opaque, red in bits 16-23, the layout a Qt
// QImage::Format_RGB32 or ARGB32 image uses.
constexpr uint32_t pixelFromColourWord(uint32_t bgr) {
    return 0xFF000000u | (bgr & 0xFFu) << 16 | (bgr & 0xFF00u) | (bgr >> 16 & 0xFFu);
}
constexpr uint32_t PIXEL_BLACK = 0xFF000000u;

extern uint32_t glyphAtlas[ATLAS_WIDTH * ATLAS_HEIGHT]; // every cell in both colour sets
extern uint32_t frameBitmap[FRAME_WIDTH * FRAME_HEIGHT];  // the composed frame, row-major

void buildGlyphAtlas();
void composeFrame();
void presentFrame(); // hands frameBitmap to machineHost.showFrame
