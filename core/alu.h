// Flag formulas of the arithmetic and logic instructions, shared by the unprefixed, CB, DD/FD and
// indexed bit decoders so that every operand form computes exactly the same flags.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "core/force_inline.h"
#include "core/registers.h"
#include "core/tables.h"

// The operation field (bits 5-3) of the 8-bit arithmetic and logic group.
constexpr unsigned ALU_ADD = 0, ALU_ADC = 1, ALU_SUB = 2, ALU_SBC = 3;
constexpr unsigned ALU_AND = 4, ALU_XOR = 5, ALU_OR = 6, ALU_CP = 7;

// Bits 5 and 3 of F end up 0 in all eight operations, CP included.
CORE_INLINE void alu8(auto& cpu, unsigned op, uint8_t v) {
    const int a = regA(cpu);
    const int carryIn = regF(cpu) & FLAG_C;
    switch (op & 7) {
    case ALU_ADD:
    case ALU_ADC: {
        const int r = a + v + (op == ALU_ADC ? carryIn : 0);
        const uint8_t w = static_cast<uint8_t>(r);
        // Overflow when both operands differ in sign from the result: bit 7 shifted onto PV (bit 2);
        // the carry is bit 8 of the sum.
        const unsigned f =
            ZSTable[w] | ((a ^ v ^ r) & FLAG_H) | (((a ^ w) & (v ^ w) & 0x80) >> 5) | ((r >> 8) & FLAG_C);
        cpu.AF = static_cast<uint16_t>(w << 8 | f);
        return;
    }
    case ALU_SUB:
    case ALU_SBC:
    case ALU_CP: {
        const int r = a - v - (op == ALU_SBC ? carryIn : 0);
        const uint8_t w = static_cast<uint8_t>(r);
        // Overflow when the operands differ in sign and the result has the subtrahend's; a borrow
        // leaves r negative, which sets bit 8 of its two's complement.
        const unsigned f = FLAG_N | ZSTable[w] | ((a ^ v ^ r) & FLAG_H) | (((a ^ v) & (a ^ w) & 0x80) >> 5) |
                           ((static_cast<unsigned>(r) >> 8) & FLAG_C);
        cpu.AF = static_cast<uint16_t>((op == ALU_CP ? a : w) << 8 | f);
        return;
    }
    case ALU_AND: {
        const uint8_t w = static_cast<uint8_t>(a & v);
        cpu.AF = static_cast<uint16_t>(w << 8 | PZSTable[w] | FLAG_H);
        return;
    }
    case ALU_XOR: {
        const uint8_t w = static_cast<uint8_t>(a ^ v);
        cpu.AF = static_cast<uint16_t>(w << 8 | PZSTable[w]);
        return;
    }
    default: { // ALU_OR
        const uint8_t w = static_cast<uint8_t>(a | v);
        cpu.AF = static_cast<uint16_t>(w << 8 | PZSTable[w]);
        return;
    }
    }
}

// INC and DEC of a byte keep only the carry of the old F.
CORE_INLINE uint8_t inc8(auto& cpu, uint8_t v) {
    const uint8_t w = static_cast<uint8_t>(v + 1);
    setF(cpu, static_cast<uint8_t>((regF(cpu) & FLAG_C) | ZSTable[w] | (v == 0x7F ? FLAG_PV : 0) |
                                   ((v & 0x0F) == 0x0F ? FLAG_H : 0)));
    return w;
}

CORE_INLINE uint8_t dec8(auto& cpu, uint8_t v) {
    const uint8_t w = static_cast<uint8_t>(v - 1);
    setF(cpu, static_cast<uint8_t>((regF(cpu) & FLAG_C) | FLAG_N | ZSTable[w] | (v == 0x80 ? FLAG_PV : 0) |
                                   ((v & 0x0F) == 0 ? FLAG_H : 0)));
    return w;
}

// ADD HL,rp / ADD IX,rp / ADD IY,rp: keeps S, Z, PV and bits 5 and 3; H from bit 12, C from bit 16.
CORE_INLINE uint16_t add16(auto& cpu, uint16_t a, uint16_t b) {
    const unsigned s = static_cast<unsigned>(a) + b;
    setF(cpu, static_cast<uint8_t>((regF(cpu) & FLAGS_SZ53PV) | (((a ^ b ^ s) >> 8) & FLAG_H) |
                                   (s > 0xFFFF ? FLAG_C : 0)));
    return static_cast<uint16_t>(s);
}

// The CB rotates and shifts by their field y (0 RLC, 1 RRC, 2 RL, 3 RR, 4 SLA, 5 SRA, 6 SLL, 7 SRL).
// F is replaced: S, Z and parity of the result, and C the bit shifted out.
CORE_INLINE uint8_t rotateShift(auto& cpu, unsigned y, uint8_t v) {
    const unsigned carryIn = regF(cpu) & FLAG_C;
    unsigned w, k;
    switch (y & 7) {
    case 0: w = v << 1 | v >> 7, k = v >> 7; break;
    case 1: w = v >> 1 | v << 7, k = v & 1; break;
    case 2: w = v << 1 | carryIn, k = v >> 7; break;
    case 3: w = v >> 1 | carryIn << 7, k = v & 1; break;
    case 4: w = v << 1, k = v >> 7; break;
    case 5: w = v >> 1 | (v & 0x80), k = v & 1; break;
    case 6: w = v << 1 | 1, k = v >> 7; break;
    default: w = v >> 1, k = v & 1; break;
    }
    const uint8_t result = static_cast<uint8_t>(w);
    setF(cpu, static_cast<uint8_t>(PZSTable[result] | k));
    return result;
}

// BIT y: keeps S, bits 5 and 3, PV and C of the old F; sets H; Z when the bit is 0.
constexpr uint8_t FLAGS_KEPT_BY_BIT = FLAG_S | FLAGS_BITS_5_3 | FLAG_PV | FLAG_C;
CORE_INLINE void bitTest(auto& cpu, unsigned y, uint8_t v) {
    setF(cpu,
         static_cast<uint8_t>((regF(cpu) & FLAGS_KEPT_BY_BIT) | FLAG_H | ((v >> (y & 7)) & 1 ? 0 : FLAG_Z)));
}
