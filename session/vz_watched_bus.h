// The VZ machine's bus under the debugger's eye: every access goes to the machine as VzBus takes
// it, and is then reported to the AccessWatch of the watched frame (debug/watched_run.h). The core
// is instantiated for this bus in files of its own (session/CMakeLists.txt), so that VzBus's own
// loop, the one every plain frame runs, pays nothing for it. The reports are calls, not inlined,
// so that the watched loop stays a loop of plain accesses and compiles quickly.
#pragma once

#include <cstdint>

#include "debug/watched_run.h"
#include "machine/vz_bus.h"

struct VzWatchedBus {
    VzBus inner;
    AccessWatch& watch;

    uint8_t read(uint16_t address) {
        const uint8_t value = inner.read(address);
        reportRead(watch, address, value);
        return value;
    }
    void write(uint16_t address, uint8_t value) {
        reportWrite(watch, address, value);
        inner.write(address, value);
    }
    uint8_t in(uint16_t port) {
        const uint8_t value = inner.in(port);
        reportPortIn(watch, static_cast<uint8_t>(port), value);
        return value;
    }
    void out(uint16_t port, uint8_t value) {
        reportPortOut(watch, static_cast<uint8_t>(port), value);
        inner.out(port, value);
    }
    void trap(CpuState& cpu) { inner.trap(cpu); }
    // The open ROM's watch on jumps into its code band holds under the debugger too.
    uint16_t jump(uint16_t pc, uint16_t target, bool computed) const {
        return inner.jump(pc, target, computed);
    }

    [[gnu::noinline]] static void reportRead(AccessWatch& w, uint16_t address, uint8_t value) {
        w.onRead(address, value);
    }
    [[gnu::noinline]] static void reportWrite(AccessWatch& w, uint16_t address, uint8_t value) {
        w.onWrite(address, value);
    }
    [[gnu::noinline]] static void reportPortIn(AccessWatch& w, uint8_t port, uint8_t value) {
        w.onPortIn(port, value);
    }
    [[gnu::noinline]] static void reportPortOut(AccessWatch& w, uint8_t port, uint8_t value) {
        w.onPortOut(port, value);
    }
};
