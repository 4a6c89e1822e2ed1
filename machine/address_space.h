// The VZ machine's state as the processor sees it. The address map itself is described beside
// its implementation in address_space.cpp.
#pragma once

#include "core/cpu.h"

#include <cstdint>

constexpr uint8_t LATCH_GRAPHICS = 0x08;   // 1: graphics mode, 0: text mode
constexpr uint8_t LATCH_COLOUR_SET = 0x10; // 1: colour set 1, 0: colour set 0

constexpr uint16_t VIDEO_RAM_START = 0x7000;
constexpr int VIDEO_RAM_SIZE = 2048;
constexpr int FONT_DATA_SIZE = 3072; // 256 glyphs of 12 rows
constexpr int ROM_SIZE = 16384;

extern CpuState cpu;               // the run's only processor
extern uint8_t memoryImage[65536]; // ROM, video memory and RAM
extern uint8_t outputLatch;        // last value written to 0x6800-0x6FFF
extern uint8_t keyboardRows[8];    // active-low matrix rows, rewritten by scanKeyboard
extern uint8_t fontData[FONT_DATA_SIZE];
inline uint8_t* const videoRam = memoryImage + VIDEO_RAM_START;

uint8_t readKeyboardMatrix(uint16_t address);
