/*
 * Reads a chain of stored lines out of memory, and builds such a chain from lines held by number.
 * Each line is a two-byte link, a two-byte number, its text and a 0; a link of 0 is the end
 * marker. Links are absolute addresses, while both functions count in offsets and add start to
 * compare or write them. The reader checks that bytes are there before it takes them and stops at
 * the first fault, keeping the lines already read.
 */
#include "basic/stored_program.h"

#include "format/basic_program.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hex4(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFF));
    return text;
}

// Low byte first, so E9 7A reads as 0x7AE9. The caller must have checked that both bytes lie in
// memory.
unsigned word(std::span<const uint8_t> memory, std::size_t at) {
    return memory[at] | memory[at + 1] << 8;
}

} // namespace

StoredProgram readStoredProgram(std::span<const uint8_t> memory, uint16_t start) {
    StoredProgram program;
    // Nothing past address 0xFFFF is read: from 0x7AE9 at most 0x8517 bytes stay, so start + at
    // fits the 16 bits of a line's address.
    memory = memory.first(std::min<std::size_t>(memory.size(), 0x10000 - start));
    const auto after = [&](const std::string& what) {
        return program.lines.empty() ? what + " at the start of the program"
                                     : what + " after line " + std::to_string(program.lines.back().number);
    };
    for (std::size_t at = 0;;) {
        if (at + 2 > memory.size()) {
            program.damage = after("the program has no end marker: memory ends");
            return program;
        }
        const unsigned next = word(memory, at);
        if (next == 0) {
            program.size = at + 2;
            return program;
        }
        if (at + BASIC_LINE_HEAD_SIZE > memory.size()) {
            program.damage = after("memory ends inside a line's number");
            return program;
        }
        const unsigned number = word(memory, at + 2);
        const std::string line = "line " + std::to_string(number);
        const auto text = memory.begin() + static_cast<std::ptrdiff_t>(at + BASIC_LINE_HEAD_SIZE);
        const auto end = std::find(text, memory.end(), 0);
        if (end == memory.end()) {
            program.damage = line + " has no end: memory ends before its 0";
            return program;
        }
        const std::size_t following = static_cast<std::size_t>(end - memory.begin()) + 1;
        // The link must match the end found by searching for the 0. From 0x7AE9, a first line with
        // 3 bytes of text has its 0 at offset 7, so its link must be 0x7AF1. As at then moves on
        // by the same amount, a looping chain cannot hold the reading up.
        if (next != start + following) {
            program.damage = line + "'s next-line pointer " + hex4(next) +
                             (next <= start + at              ? " points back, not past its end at "
                              : next >= start + memory.size() ? " points beyond memory, not past its end at "
                                                              : " does not point past its end at ") +
                             hex4(static_cast<uint32_t>(start + following));
            return program;
        }
        if (number > BASIC_HIGHEST_LINE_NUMBER) {
            program.damage = "a line number " + std::to_string(number) + " is above " +
                             std::to_string(BASIC_HIGHEST_LINE_NUMBER);
            return program;
        }
        if (!program.lines.empty() && number <= program.lines.back().number) {
            program.damage = line + " follows line " + std::to_string(program.lines.back().number) +
                             ": line numbers must rise";
            return program;
        }
        program.lines.push_back(
            {static_cast<uint16_t>(start + at), static_cast<uint16_t>(number), {text, end}});
        at = following;
    }
}

// The texts must hold no 0, which would end a line early for the reader.
std::vector<uint8_t> linkProgram(const std::map<uint16_t, std::vector<uint8_t>>& lines, uint16_t start) {
    std::vector<uint8_t> program;
    for (const auto& [number, bytes] : lines) {
        const std::size_t next = start + program.size() + BASIC_LINE_HEAD_SIZE + bytes.size() + 1;
        // A link of 0x10000 would be cut to 0 and read as the end marker.
        if (next > 0xFFFF) return {};
        program.insert(program.end(),
                       {static_cast<uint8_t>(next & 0xFF), static_cast<uint8_t>(next >> 8),
                        static_cast<uint8_t>(number & 0xFF), static_cast<uint8_t>(number >> 8)});
        program.insert(program.end(), bytes.begin(), bytes.end());
        program.push_back(0);
    }
    // The marker's last byte may be at 0xFFFF: a last link of 0xFFFE still fits, while 0xFFFF
    // passes the check above and fails here.
    if (start + program.size() + 2 > 0x10000) return {};
    program.insert(program.end(), {0, 0});
    return program;
}
