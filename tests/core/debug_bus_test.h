// The buses of debug_bus_test.cpp, each instantiated by pelmo_core_instances (CMakeLists.txt).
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

// The harness's bus with a jump hook that notes each question and sends every jump to REDIRECTED.
struct JumpBus : flat_ram::RecordingBus {
    static constexpr uint16_t REDIRECTED = 0x0100;
    struct Asked {
        uint16_t pc, target;
        bool computed;
    };
    std::vector<Asked> asked;
    uint16_t jump(uint16_t pc, uint16_t target, bool computed) {
        asked.push_back({pc, target, computed});
        return REDIRECTED;
    }
};
