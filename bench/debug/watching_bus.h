// The benchmark's bus: flat RAM whose accesses go to the watch while the watched loop runs. The
// watch's checks are calls, as in the machine's watched bus, so that the loop stays a loop of
// plain accesses and compiles in seconds.
#pragma once

#include <array>
#include <cstdint>

#include "debug/watched_run.h"

struct WatchingBus {
    std::array<uint8_t, 65536> memory{};
    AccessWatch* watching = nullptr; // set while the watched loop runs

    uint8_t read(uint16_t address) {
        const uint8_t value = memory[address];
        if (watching) reportRead(*watching, address, value);
        return value;
    }
    void write(uint16_t address, uint8_t value) {
        memory[address] = value;
        if (watching) reportWrite(*watching, address, value);
    }
    uint8_t in(uint16_t port) {
        if (watching) reportPortIn(*watching, static_cast<uint8_t>(port));
        return 0xFF;
    }
    void out(uint16_t port, uint8_t value) {
        if (watching) reportPortOut(*watching, static_cast<uint8_t>(port), value);
    }

    [[gnu::noinline]] static void reportRead(AccessWatch& w, uint16_t address, uint8_t value) {
        w.onRead(address, value);
    }
    [[gnu::noinline]] static void reportWrite(AccessWatch& w, uint16_t address, uint8_t value) {
        w.onWrite(address, value);
    }
    [[gnu::noinline]] static void reportPortIn(AccessWatch& w, uint8_t port) { w.onPortIn(port, 0xFF); }
    [[gnu::noinline]] static void reportPortOut(AccessWatch& w, uint8_t port, uint8_t value) {
        w.onPortOut(port, value);
    }
    void trap(CpuState&) {}
};
