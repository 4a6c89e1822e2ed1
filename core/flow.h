// Control flow shared by the decoders: branch conditions, relative jumps and HALT.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "core/registers.h"
#include "core/tables.h"

// Condition field cc (bits 5-3): NZ, Z, NC, C, PO, PE, P, M.
inline bool condition(const CpuState& cpu, unsigned cc) {
    static constexpr uint8_t flagOf[4] = {FLAG_Z, FLAG_C, FLAG_PV, FLAG_S};
    const bool set = regF(cpu) & flagOf[(cc >> 1) & 3];
    return (cc & 1) ? set : !set;
}

// The displacement is signed and counts from the byte after it.
inline void jumpRelative(CpuState& cpu, uint8_t e) {
    cpu.PC = static_cast<uint16_t>(cpu.PC + static_cast<int8_t>(e));
}

// PC goes back onto the HALT opcode and the rest of the frame is given up, so the frame loop stops
// after this step; an accepted interrupt later steps PC past the opcode.
inline void enterHalt(CpuState& cpu) {
    cpu.PC = static_cast<uint16_t>(cpu.PC - 1);
    cpu.IFF |= IFF_HALT;
    cpu.cycleBudget = -1;
}
