// A stored program's lines, read by following their next-line pointers, and lines linked into a
// stored program.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

struct StoredLine {
    uint16_t address = 0; // of its next-line pointer
    uint16_t number = 0;
    std::vector<uint8_t> bytes; // its text, without the 0 that ends it
};

struct StoredProgram {
    std::vector<StoredLine> lines; // the sound lines, in order, up to any damage
    std::string damage;            // what is wrong after them; empty when the program is sound
    std::size_t size = 0;          // bytes up to and with the end marker, when sound
};

// The program in memory, whose first byte is at start: every line whose pointer leads just past
// its own end, with a number above the last. A pointer that leads elsewhere (back, into itself,
// beyond the memory given), a line without its 0, a number above the highest or not rising, and
// memory that ends before the end marker stop the reading, with the damage said.
StoredProgram readStoredProgram(std::span<const uint8_t> memory, uint16_t start);

// The lines, by number, as a program from start: each with its pointer and number before its
// text and a 0 after, then the end marker. Empty when it would not end below 0x10000.
std::vector<uint8_t> linkProgram(const std::map<uint16_t, std::vector<uint8_t>>& lines, uint16_t start);
