// Test harness for the core: the five hooks over a flat 64 KB RAM, every call recorded in order so
// that tests can check memory order, access counts and port numbers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/cpu.h"

enum class HookKind : uint8_t { Read, Write, PortIn, PortOut, Trap };

struct HookCall {
    HookKind kind;
    uint16_t address; // memory address or port number; 0 for a trap
    uint8_t value;    // byte read or written; 0 for a trap
    bool operator==(const HookCall&) const = default;
};

namespace flat_ram {

extern std::array<uint8_t, 65536> memory;
extern std::vector<HookCall> trace;
extern uint8_t portInput;             // what readPort returns
extern void (*trapAction)(CpuState&); // run by trapHook after it records the call; may be null

// Zero memory, empty trace, port input 0xFF, no trap action.
void clear();
void load(uint16_t address, std::initializer_list<uint8_t> bytes);
void clearTrace();

} // namespace flat_ram

// A reset processor with the VZ's frame length, and the harness cleared.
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
