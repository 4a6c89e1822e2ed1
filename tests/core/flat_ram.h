// Test harness for the core: the flat-RAM bus with every hook call recorded in order, so that
// tests can check memory order, access counts and port numbers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/flat_ram_bus.h"

enum class HookKind : uint8_t { Read, Write, PortIn, PortOut, Trap };

struct HookCall {
    HookKind kind;
    uint16_t address; // memory address or port number; 0 for a trap
    uint8_t value;    // byte read or written; 0 for a trap
    bool operator==(const HookCall&) const = default;
};

namespace flat_ram {

// FlatRamBus with each call appended to the trace; the trap is recorded before trapAction runs.
struct RecordingBus {
    FlatRamBus ram;
    std::vector<HookCall> trace;

    uint8_t read(uint16_t address) {
        const uint8_t v = ram.read(address);
        trace.push_back({HookKind::Read, address, v});
        return v;
    }
    void write(uint16_t address, uint8_t value) {
        ram.write(address, value);
        trace.push_back({HookKind::Write, address, value});
    }
    uint8_t in(uint16_t port) {
        const uint8_t v = ram.in(port);
        trace.push_back({HookKind::PortIn, port, v});
        return v;
    }
    void out(uint16_t port, uint8_t value) {
        ram.out(port, value);
        trace.push_back({HookKind::PortOut, port, value});
    }
    void trap(CpuState& cpu) {
        trace.push_back({HookKind::Trap, 0, 0});
        ram.trap(cpu);
    }
};

// The bus every test runs the core on (the core is instantiated for it in flat_ram_core.cpp), and
// its parts by name.
extern RecordingBus bus;
extern std::array<uint8_t, 65536>& memory;
extern std::vector<HookCall>& trace;
extern uint8_t& portInput;             // what every port read returns
extern void (*&trapAction)(CpuState&); // run by the trap hook after it records the call; may be null

// Zero memory, empty trace, port input 0xFF, no trap action.
void clear();
void load(uint16_t address, std::initializer_list<uint8_t> bytes);
void clearTrace();

} // namespace flat_ram

// The frame the tests run: the VZ machine's.
constexpr int32_t TEST_T_STATES_PER_FRAME = 71600;
// Where the tests put the instruction they step.
constexpr uint16_t AT = 0x8000;

// A reset processor with TEST_T_STATES_PER_FRAME, and the harness cleared.
CpuState freshCpu();

// freshCpu with the code loaded at pc and PC on it; the trace starts empty.
CpuState cpuWithCode(uint16_t pc, std::initializer_list<uint8_t> code);

// The value of operand field r (B C D E H L (HL) A), read straight from the record and memory
// without a hook call, so a check adds nothing to the trace.
uint8_t operandOf(const CpuState& cpu, unsigned r);

// Runs one executeOne and returns the T-states it charged.
int32_t stepCost(CpuState& cpu);

// One line: every register, IFF, the budget, and F decoded as SZ5H3PNC with '.' for clear bits.
std::string describeCpu(const CpuState& cpu);
std::string describeFlags(uint8_t f);
std::string describeTrace(const std::vector<HookCall>& calls);

// So that gtest prints records and hook calls readably on failure.
void PrintTo(const CpuState& cpu, std::ostream* os);
void PrintTo(const HookCall& call, std::ostream* os);

inline HookCall readOf(uint16_t address, uint8_t value) {
    return {HookKind::Read, address, value};
}
inline HookCall writeOf(uint16_t address, uint8_t value) {
    return {HookKind::Write, address, value};
}
inline HookCall portInOf(uint16_t port, uint8_t value) {
    return {HookKind::PortIn, port, value};
}
inline HookCall portOutOf(uint16_t port, uint8_t value) {
    return {HookKind::PortOut, port, value};
}
