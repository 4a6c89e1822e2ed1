// The VZ machine's address map as the processor sees it; the map itself is described beside its
// implementation in address_space.cpp, whose hooks work on runningMachine (vz_machine.h).
#pragma once

#include <cstdint>

struct VzMachine;

constexpr uint8_t LATCH_GRAPHICS = 0x08;   // 1: graphics mode, 0: text mode
constexpr uint8_t LATCH_COLOUR_SET = 0x10; // 1: colour set 1, 0: colour set 0

constexpr uint16_t VIDEO_RAM_START = 0x7000;
constexpr int VIDEO_RAM_SIZE = 2048;
constexpr int FONT_DATA_SIZE = 3072; // 256 glyphs of 12 rows
constexpr int ROM_SIZE = 16384;

uint8_t readKeyboardMatrix(const VzMachine& m, uint16_t address);
