// The RAM the BASIC keeps its state in: the VZ's communication region, which is the TRS-80 Level
// II BASIC's moved up by 0x3800, and the areas its pointers mark.
//
//   0x7AE9 ...        the program (format/basic_program.h), ending in its end marker
//   [0x78F9] ...      the simple variables, each a type byte, its name (second character first)
//                     and its value: 2 bytes integer, 3 string (length, address), 4 single, 8 double
//   [0x78FB] ...      the arrays
//   [0x78FD] ...      free memory, up to the BASIC's stack
//   ... [0x78A0] - 1  the stack of FOR and GOSUB, growing down from the string space
//   [0x78A0] ...      the string space, up to the top of memory [0x78B1]
#pragma once

#include <cstdint>

#include "format/basic_program.h"

constexpr uint16_t STRING_SPACE_POINTER = 0x78A0; // start of the string space, end of the stack
// The line running, 0xFFFF for a line typed in; the TRS-80's place for it (not documented for the
// VZ).
constexpr uint16_t CURRENT_LINE_POINTER = 0x78A2;
constexpr uint16_t PROGRAM_START_POINTER = 0x78A4;
constexpr uint16_t CURSOR_COLUMN = 0x78A6; // kept by the ROM's print routine
constexpr uint16_t MEMORY_TOP_POINTER = 0x78B1;
constexpr uint16_t VARIABLES_START_POINTER = BASIC_END_POINTER;
constexpr uint16_t ARRAYS_START_POINTER = 0x78FB;
constexpr uint16_t FREE_MEMORY_POINTER = 0x78FD;
// The default type of each first letter A-Z, set by DEFINT, DEFSTR ...; the TRS-80's place.
constexpr uint16_t LETTER_TYPES = 0x7901;
constexpr uint16_t USR_ADDRESS = 0x788E; // USR's routine
// USR's address as power-on leaves it (the VZ ROM's command level): no routine of a program's.
constexpr uint16_t USR_UNSET = 0x1A19;
constexpr uint16_t USR_ACCUMULATOR = 0x7921; // the numeric accumulator: USR's argument and result
constexpr uint16_t LINE_INPUT_BUFFER = 0x79E8;
constexpr uint16_t LINE_INPUT_SIZE = 64;

// The screen and the output latch, whose last value the ROM keeps a copy of.
constexpr uint16_t VIDEO_RAM = 0x7000;
// The text screen: a byte a cell, row by row.
constexpr int SCREEN_ROWS = 16;
constexpr int SCREEN_COLUMNS = 32;
constexpr int SCREEN_CELLS = SCREEN_ROWS * SCREEN_COLUMNS;
constexpr uint16_t OUTPUT_LATCH = 0x6800;
constexpr uint16_t LATCH_COPY = 0x783B;
constexpr uint8_t LATCH_GRAPHICS = 0x08;   // MODE(1)
constexpr uint8_t LATCH_COLOUR_SET = 0x10; // COLOR's background 1

// Bytes of string space after a reset.
constexpr uint16_t INITIAL_STRING_SPACE = 50;
// Free memory kept below the stack for the interpreter's own needs, as the BASIC keeps some.
constexpr uint16_t STACK_RESERVE = 32;
// A line number that stands for "a line typed in, not in the program".
constexpr uint16_t DIRECT_LINE = 0xFFFF;
