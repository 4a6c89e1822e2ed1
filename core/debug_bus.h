// A bus for a debugger: it wraps another bus, passes every access through, and stops a run before
// an instruction at an execution breakpoint. Instantiate the core for DebugBus<Inner> in a source
// file of its own (pelmo_core_instances); the inner bus's own instantiation pays nothing for it.
//
// A breakpoint is checked before each instruction of a run but its first, so that a run started on
// a breakpoint (to go on after it stopped there) executes that instruction.
#pragma once

#include <bitset>
#include <cstdint>

#include "core/cpu.h"

template <class Inner> struct DebugBus {
    Inner& inner;
    std::bitset<65536> breakpoints{};
    bool hit = false; // the last run stopped at a breakpoint
    uint16_t hitAt = 0;

    uint8_t read(uint16_t address) { return inner.read(address); }
    void write(uint16_t address, uint8_t value) { inner.write(address, value); }
    uint8_t in(uint16_t port) { return inner.in(port); }
    void out(uint16_t port, uint8_t value) { inner.out(port, value); }
    void trap(CpuState& cpu) { inner.trap(cpu); }

    uint8_t fetchOpcode(uint16_t address) {
        if constexpr (requires { inner.fetchOpcode(address); })
            return inner.fetchOpcode(address);
        else
            return inner.read(address);
    }

    uint16_t jump(uint16_t pc, uint16_t target, bool computed) {
        if constexpr (requires { inner.jump(pc, target, computed); })
            return inner.jump(pc, target, computed);
        else
            return target;
    }

    bool stopBefore(uint16_t pc) {
        if (!breakpoints[pc]) return false;
        hit = true;
        hitAt = pc;
        return true;
    }
};
