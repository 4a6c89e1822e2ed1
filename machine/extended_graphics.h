// The extended-graphics modification: a control register written through ports 0x20-0x2F, 8 KB
// of video memory in four 2 KB banks of which the processor sees one at 0x7000-0x77FF, and all
// eight graphics modes of the video chip.
//
// Control bits 0-1 select the bank; bits 2, 3, 4 drive the chip's GM0, GM1, GM2. In text mode
// (latch bit 3 clear) the GM bits make no difference and the chip reads bank 0, as the plain
// machine does; in graphics mode the chip reads its mode's bytes from the start of bank 0 on.
#pragma once

#include <cstdint>

constexpr int VIDEO_BANK_SIZE = 2048;
constexpr int VIDEO_BANK_COUNT = 4;
constexpr int EXTENDED_VIDEO_SIZE = VIDEO_BANK_SIZE * VIDEO_BANK_COUNT;

// Power-on: bank 0 and GM = 010, the VZ's own graphics mode (CG2), so that a program that never
// writes the port sees the plain machine.
constexpr uint8_t CONTROL_AT_POWER_ON = 0x08;

constexpr bool isGraphicsControlPort(uint16_t port) {
    return (port & 0xF0) == 0x20;
}
constexpr int videoBankOf(uint8_t control) {
    return control & 3;
}
constexpr int graphicsModeOf(uint8_t control) {
    return control >> 2 & 7;
}

// The video chip's graphics modes by GM2 GM1 GM0: points across and rows down the 256 x 192
// picture, and bits a point (1: black and the colour set's colour; 2: its four colours).
struct GraphicsMode {
    const char* name;
    int width;
    int rows;
    int bitsPerPoint;
};
inline constexpr GraphicsMode GRAPHICS_MODES[8] = {
    {"CG1", 64, 64, 2},  {"RG1", 128, 64, 1},  {"CG2", 128, 64, 2},  {"RG2", 128, 96, 1},
    {"CG3", 128, 96, 2}, {"RG3", 128, 192, 1}, {"CG6", 128, 192, 2}, {"RG6", 256, 192, 1},
};
constexpr int MODE_CG2 = 2;

// The banks in address order. The one the processor sees lives in the machine's memory at
// 0x7000 while it is selected; its copy here is brought up to date by syncVideoBanks.
struct ExtendedVideo {
    uint8_t control = CONTROL_AT_POWER_ON;
    uint8_t banks[EXTENDED_VIDEO_SIZE] = {};
};

// A write of the control register: the window at 0x7000 is saved to its bank and the newly
// selected bank brought in.
void writeGraphicsControl(ExtendedVideo& video, uint8_t* window, uint8_t value);
// Copies the window into its bank, so that banks holds all 8 KB as the chip reads them.
void syncVideoBanks(ExtendedVideo& video, const uint8_t* window);

// Composes the 256 x 192 picture of a graphics mode from video memory (bytes from the start, row
// after row, each byte's points left to right from its most significant bit) at (left, top) of a
// frame `stride` pixels wide.
void composeGraphicsMode(int mode, bool colourSet1, const uint8_t* video, uint32_t* frame, int stride,
                         int left, int top);
