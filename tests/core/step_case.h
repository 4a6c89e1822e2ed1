// Table-driven single-step checks for the prefixed decoders: a case places its instruction bytes
// at CASE_CODE, sets the registers and memory bytes it names, runs one executeOne on the flat-RAM
// harness and compares every field of the record (the alternate registers, IFF, I and the budget
// included), the cost and the memory bytes it expects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/flat_ram.h"

constexpr uint16_t CASE_CODE = 0x8000;

struct Registers {
    uint16_t AF = 0, BC = 0, DE = 0, HL = 0, IX = 0, IY = 0, SP = 0xF000;
    uint8_t IFF = 0, I = 0;
    uint16_t AF2 = 0, BC2 = 0, DE2 = 0, HL2 = 0;
};

using MemoryBytes = std::vector<std::pair<uint16_t, uint8_t>>;

struct StepCase {
    const char* name;
    std::vector<uint8_t> code;
    Registers before;
    Registers after;
    int32_t cost;
    uint16_t length; // PC after the step is CASE_CODE + length
    MemoryBytes memoryBefore = {};
    MemoryBytes memoryAfter = {};
    uint8_t portInput = 0xFF; // what every readPort returns
};

inline void applyRegisters(CpuState& cpu, const Registers& r) {
    cpu.AF = r.AF, cpu.BC = r.BC, cpu.DE = r.DE, cpu.HL = r.HL;
    cpu.IX = r.IX, cpu.IY = r.IY, cpu.SP = r.SP, cpu.IFF = r.IFF, cpu.I = r.I;
    cpu.AF2 = r.AF2, cpu.BC2 = r.BC2, cpu.DE2 = r.DE2, cpu.HL2 = r.HL2;
}

// Every field of the record; the size check makes a new field fail to compile until it is listed.
inline bool sameRecord(const CpuState& a, const CpuState& b) {
    static_assert(sizeof(CpuState) == 36, "compare the new field of CpuState here");
    return a.AF == b.AF && a.BC == b.BC && a.DE == b.DE && a.HL == b.HL && a.IX == b.IX && a.IY == b.IY &&
           a.PC == b.PC && a.SP == b.SP && a.AF2 == b.AF2 && a.BC2 == b.BC2 && a.DE2 == b.DE2 &&
           a.HL2 == b.HL2 && a.IFF == b.IFF && a.I == b.I && a.cyclesPerFrame == b.cyclesPerFrame &&
           a.cycleBudget == b.cycleBudget;
}

// Prepares the harness for the case and returns the processor, PC on the case's first byte.
inline CpuState setUpCase(const StepCase& c) {
    CpuState cpu = freshCpu();
    for (size_t i = 0; i < c.code.size(); ++i)
        flat_ram::memory[static_cast<uint16_t>(CASE_CODE + i)] = c.code[i];
    for (const auto& [address, value] : c.memoryBefore)
        flat_ram::memory[address] = value;
    applyRegisters(cpu, c.before);
    cpu.PC = CASE_CODE;
    flat_ram::portInput = c.portInput;
    return cpu;
}

inline testing::AssertionResult stepMatches(const StepCase& c) {
    CpuState cpu = setUpCase(c);
    const int32_t cost = stepCost(cpu);

    CpuState want = cpu;
    applyRegisters(want, c.after);
    want.PC = static_cast<uint16_t>(CASE_CODE + c.length);
    want.cycleBudget = cpu.cyclesPerFrame - c.cost;

    std::string faults;
    if (!sameRecord(cpu, want) || cost != c.cost)
        faults += "\n  got:    " + describeCpu(cpu) + " cost=" + std::to_string(cost) +
                  "\n  wanted: " + describeCpu(want) + " cost=" + std::to_string(c.cost);
    for (const auto& [address, value] : c.memoryAfter)
        if (flat_ram::memory[address] != value) {
            char line[64];
            std::snprintf(line, sizeof line, "\n  memory %04X: got %02X, wanted %02X", address,
                          flat_ram::memory[address], value);
            faults += line;
        }
    if (faults.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << c.name << faults << "\n  hooks:  " << describeTrace(flat_ram::trace);
}

// The hook calls after the instruction's own opcode fetches (the first `fetched` reads).
inline std::vector<HookCall> callsAfterFetch(size_t fetched) {
    const auto& t = flat_ram::trace;
    return {t.begin() + static_cast<std::ptrdiff_t>(std::min(fetched, t.size())), t.end()};
}
