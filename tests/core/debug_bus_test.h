// The buses of debug_bus_test.cpp, instantiated in debug_bus_core.cpp.
#pragma once

#include <vector>

#include "core/debug_bus.h"
#include "tests/core/flat_ram.h"

// The harness's bus, with the addresses of the opcode fetches kept apart.
struct OpcodeFetchBus : flat_ram::RecordingBus {
    std::vector<uint16_t> opcodeFetches;
    uint8_t fetchOpcode(uint16_t address) {
        opcodeFetches.push_back(address);
        return read(address);
    }
};
