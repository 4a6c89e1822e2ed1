// The VZ200/VZ300 cassette format, as the VZ ROM writes it: the signal's timing and the layout of
// a record. The tape tools, the emulator's cassette and the open ROM (through the equates
// rom/tape_facts.cpp writes at build time) take these facts from here.
//
// Signal. Each bit fills a cell of the same length, about 1.66 ms. A cell starts with a short
// cycle; a 1 continues with two more short cycles, a 0 with one long cycle, twice as long as a
// short one. A cycle is a high half followed by a low half of equal length. Bytes go most
// significant bit first, with no start or stop bits (about 13.3 ms per byte).
//
// Record, in the order of the bytes on tape:
//   leader      0x80, many times (128 to 255 on real tapes)
//   sync        0xFE, five times
//   type        0xF0 BASIC, 0xF1 machine code, any other value a data record
//   name        up to 17 characters, then a 0x00 byte
//   pause       about 3 ms without signal
//   start, end  two bytes each, low byte first; the end is exclusive (start + length)
//   data        end - start bytes (modulo 65536)
//   checksum    two bytes, low byte first: the sum modulo 65536 of the four address bytes and
//               every data byte
//   trailer     0x00 bytes (about 20 on the Laser 310; datasift reads 16)
#pragma once

#include <cstdint>

#include "format/record_type.h"

// Timing of the signal, in microseconds.
constexpr double SHORT_CYCLE_US = 554.0;
constexpr double LONG_CYCLE_US = 1110.0;
constexpr double BIT_CELL_US = 3 * SHORT_CYCLE_US; // three short cycles, or one short and one long
constexpr double PAUSE_US = 3000.0;                // between the name's 0x00 and the start address

// Layout of a record.
constexpr uint8_t LEADER_BYTE = 0x80;
constexpr uint8_t SYNC_BYTE = 0xFE;
constexpr int SYNC_COUNT = 5;
constexpr int LEADER_COUNT = 255;     // what the VZ ROM writes
constexpr int MIN_LEADER_COUNT = 128; // the shortest leader seen on real tapes
constexpr int TRAILER_COUNT = 16;     // zero bytes after the checksum
