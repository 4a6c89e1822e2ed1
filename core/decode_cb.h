// The CB instructions: rotates and shifts, BIT, RES and SET on B, C, D, E, H, L, the byte at HL and
// A. The opcode splits into group (bits 7-6), y (5-3) and operand (2-0); each of the 256 opcodes is
// one instantiation with its fields fixed, dispatched by the instruction loop (core/decode_main.h).
#pragma once

#include "core/alu.h"
#include "core/registers.h"
#include "core/running_cpu.h"

// The whole CB instruction for one opcode value, its fields fixed at compile time. Rotates, shifts,
// RES and SET write the byte at HL back even when it did not change; BIT never writes.
template <unsigned op> CORE_INLINE void cbInstruction(auto& cpu) {
    constexpr unsigned group = op >> 6, y = (op >> 3) & 7, r = op & 7;
    const uint8_t v = readOperand<r>(cpu);
    if constexpr (group == 0)
        writeOperand<r>(cpu, rotateShift(cpu, y, v));
    else if constexpr (group == 1)
        bitTest(cpu, y, v);
    else if constexpr (group == 2)
        writeOperand<r>(cpu, static_cast<uint8_t>(v & ~(1u << y)));
    else
        writeOperand<r>(cpu, static_cast<uint8_t>(v | 1u << y));
}
