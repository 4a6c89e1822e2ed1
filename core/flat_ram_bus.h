// A bus over 64 KB of plain RAM, for the runs of the core with no machine around them: the core's
// tests, its benchmark and the CP/M runner. Every port reads portInput and takes writes silently;
// the trap opcode calls trapAction when one is set.
#pragma once

#include <array>
#include <cstdint>

#include "core/cpu.h"

struct FlatRamBus {
    std::array<uint8_t, 65536> memory{};
    uint8_t portInput = 0xFF;
    void (*trapAction)(CpuState&) = nullptr;

    uint8_t read(uint16_t address) const { return memory[address]; }
    void write(uint16_t address, uint8_t value) { memory[address] = value; }
    uint8_t in(uint16_t) const { return portInput; }
    void out(uint16_t, uint8_t) {}
    void trap(CpuState& cpu) const {
        if (trapAction != nullptr) trapAction(cpu);
    }
};
