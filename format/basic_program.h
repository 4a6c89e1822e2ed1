// Where a VZ BASIC program lies in memory, as its file, the ROM's loader and the BASIC all know it.
//
// Each line is a 2-byte pointer (low byte first) to the next line's first byte, a 2-byte line
// number, the line's bytes (keywords as one-byte tokens from 0x80, everything else as ASCII) and a
// 0 byte; a next-line pointer of 0x0000 ends the program.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte of the program, just past the BASIC's communication region.
constexpr uint16_t BASIC_PROGRAM_START = 0x7AE9;
// The BASIC's end-of-program pointer, which is also where the simple variables start.
constexpr uint16_t BASIC_END_POINTER = 0x78F9;
// Lines are numbered from 0 to this.
constexpr uint16_t BASIC_HIGHEST_LINE_NUMBER = 65529;
// A line's pointer and number, before its bytes.
constexpr std::size_t BASIC_LINE_HEAD_SIZE = 4;
