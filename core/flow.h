// Control flow shared by the decoders: branch conditions, the conditional jumps, calls and
// returns, the restarts, and HALT.
//
// Each conditional form has one helper for its eight conditions and both cost paths. `charged` is
// false where a DD or FD prefix runs the unprefixed instruction at no cost: then a taken branch
// charges nothing either. Taken branches charge their extra T-states after the not-taken cost of
// CyclesMain; JR cc steps over its displacement without reading it when not taken, while JP cc and
// CALL cc fetch nn either way.
#pragma once

#include <cstdint>

#include "core/access.h"
#include "core/cpu.h"
#include "core/force_inline.h"
#include "core/registers.h"
#include "core/tables.h"

// Condition field cc (bits 5-3): NZ, Z, NC, C, PO, PE, P, M.
CORE_INLINE bool condition(const auto& cpu, unsigned cc) {
    static constexpr uint8_t flagOf[4] = {FLAG_Z, FLAG_C, FLAG_PV, FLAG_S};
    const bool set = regF(cpu) & flagOf[(cc >> 1) & 3];
    return (cc & 1) ? set : !set;
}

// The displacement is signed and counts from the byte after it.
CORE_INLINE void jumpRelative(auto& cpu, uint8_t e) {
    cpu.PC = static_cast<uint16_t>(cpu.PC + static_cast<int8_t>(e));
}

// The extra T-states of a taken JR cc, CALL cc and RET cc.
constexpr int32_t TAKEN_JR_EXTRA = 5, TAKEN_CALL_EXTRA = 7, TAKEN_RET_EXTRA = 6;

CORE_INLINE void chargeTaken(auto& cpu, bool charged, int32_t extra) {
    if (charged) cpu.cycleBudget -= extra;
}

CORE_INLINE void jumpRelativeIf(auto& cpu, bool charged, unsigned cc) {
    if (condition(cpu, cc)) {
        chargeTaken(cpu, charged, TAKEN_JR_EXTRA);
        jumpRelative(cpu, fetchByte(cpu));
    } else {
        ++cpu.PC;
    }
}

// Where a JP nn, JP cc,nn, CALL nn, CALL cc,nn or JP (HL/IX/IY) goes, PC already past it; a bus
// with a jump hook may send it elsewhere (the other buses pay nothing). `computed` is JP (rr), which
// programs also use to return. Relative jumps, restarts and returns are not asked.
CORE_INLINE uint16_t jumpTarget(auto& cpu, uint16_t target, bool computed = false) {
    if constexpr (requires { cpu.bus.jump(cpu.PC, target, computed); })
        return cpu.bus.jump(cpu.PC, target, computed);
    else
        return target;
}

CORE_INLINE void jumpIf(auto& cpu, unsigned cc) {
    const uint16_t target = fetchWord(cpu);
    if (condition(cpu, cc)) cpu.PC = jumpTarget(cpu, target);
}

CORE_INLINE void call(auto& cpu, uint16_t target) {
    pushWord(cpu, cpu.PC);
    cpu.PC = target;
}

CORE_INLINE void callIf(auto& cpu, bool charged, unsigned cc) {
    const uint16_t target = fetchWord(cpu);
    if (condition(cpu, cc)) {
        chargeTaken(cpu, charged, TAKEN_CALL_EXTRA);
        call(cpu, jumpTarget(cpu, target));
    }
}

CORE_INLINE void returnIf(auto& cpu, bool charged, unsigned cc) {
    if (condition(cpu, cc)) {
        chargeTaken(cpu, charged, TAKEN_RET_EXTRA);
        cpu.PC = popWord(cpu);
    }
}

// RST p: the target is the opcode's bits 5-3 times 8.
CORE_INLINE void restart(auto& cpu, uint8_t opcode) {
    call(cpu, static_cast<uint16_t>(opcode & 0x38));
}

// PC goes back onto the HALT opcode and the rest of the frame is given up, so the frame loop stops
// after this step; an accepted interrupt later steps PC past the opcode.
CORE_INLINE void enterHalt(auto& cpu) {
    cpu.budgetLeftAtHalt = cpu.cycleBudget;
    cpu.PC = static_cast<uint16_t>(cpu.PC - 1);
    cpu.IFF |= IFF_HALT;
    cpu.cycleBudget = -1;
}
