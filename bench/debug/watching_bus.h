// The benchmark's bus: flat RAM whose accesses go to the watch while the watched loop runs.
#pragma once

#include <array>
#include <cstdint>

#include "debug/watched_run.h"

struct WatchingBus {
    std::array<uint8_t, 65536> memory{};
    AccessWatch* watching = nullptr; // set while the watched loop runs

    uint8_t read(uint16_t address) {
        const uint8_t value = memory[address];
        if (watching) watching->onRead(address, value);
        return value;
    }
    void write(uint16_t address, uint8_t value) {
        memory[address] = value;
        if (watching) watching->onWrite(address, value);
    }
    uint8_t in(uint16_t port) {
        if (watching) watching->onPortIn(static_cast<uint8_t>(port), 0xFF);
        return 0xFF;
    }
    void out(uint16_t port, uint8_t value) {
        if (watching) watching->onPortOut(static_cast<uint8_t>(port), value);
    }
    void trap(CpuState&) {}
};
