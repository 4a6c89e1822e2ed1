// How the debugging pieces read memory: a byte at an address, without side effects on the machine
// (no keyboard scan, no latch), so that looking never changes what it looks at.
#pragma once

#include <cstdint>
#include <functional>

using MemoryReader = std::function<uint8_t(uint16_t)>;

inline uint16_t readWordFrom(const MemoryReader& read, uint16_t address) {
    return static_cast<uint16_t>(read(address) | read(static_cast<uint16_t>(address + 1)) << 8);
}
