// The VZ machine's address map as the processor sees it; the map itself is described beside its
// implementation in address_space.cpp; the processor reaches it through VzBus (vz_bus.h).
#pragma once

#include <cstdint>

struct VzMachine;

constexpr uint8_t LATCH_GRAPHICS = 0x08;   // 1: graphics mode, 0: text mode
constexpr uint8_t LATCH_COLOUR_SET = 0x10; // 1: colour set 1, 0: colour set 0

constexpr uint16_t KEYBOARD_WINDOW_START = 0x6800; // to 0x6FFF
constexpr uint8_t CASSETTE_IN_BIT = 0x40;          // of a keyboard read: the cassette input's level
constexpr uint16_t KEYBOARD_WINDOW_SIZE = 0x0800;
constexpr uint16_t VIDEO_RAM_START = 0x7000;
constexpr int VIDEO_RAM_SIZE = 2048;
constexpr int FONT_DATA_SIZE = 3072; // 256 glyphs of 12 rows
constexpr int ROM_SIZE = 16384;

uint8_t readKeyboardMatrix(const VzMachine& m, uint16_t address);
// The keyboard window's read: the matrix, and bit 6 from the tape while one plays.
uint8_t readKeyboardWindow(const VzMachine& m, uint16_t address);
// A write to 0x6800-0x6FFF: the output latch, and its signals' log.
void writeLatch(VzMachine& m, uint8_t value);

// The processor's view of runningMachine's memory and ports (VzBus's hooks), for tests and tools.
uint8_t readMemory(uint16_t address);
void writeMemory(uint16_t address, uint8_t value);
uint8_t readPort(uint16_t port);
void writePort(uint16_t port, uint8_t value);
