// The CB decoder: rotates and shifts, BIT, RES and SET on B, C, D, E, H, L, the byte at HL and A.
// The opcode splits into group (bits 7-6), y (5-3) and operand (2-0); each of the 256 cases is one
// instantiation with its fields fixed, so the single switch is the only dispatch.
#pragma once

#include "core/alu.h"
#include "core/decoders.h"
#include "core/registers.h"
#include "core/tables.h"

namespace cb_decoder {

// The whole CB instruction for one opcode value, its fields fixed at compile time. Rotates, shifts,
// RES and SET write the byte at HL back even when it did not change; BIT never writes.
template <unsigned op> CORE_INLINE void cbInstruction(RunningCpu& cpu) {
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

} // namespace cb_decoder

CORE_INLINE void executeCB(RunningCpu& cpu) {
    using cb_decoder::cbInstruction;
    const uint8_t op = readMemory(cpu.PC++);
    cpu.cycleBudget -= CyclesCB[op];
    switch (op) {
    case 0x00: cbInstruction<0x00>(cpu); break; // RLC B
    case 0x01: cbInstruction<0x01>(cpu); break; // RLC C
    case 0x02: cbInstruction<0x02>(cpu); break; // RLC D
    case 0x03: cbInstruction<0x03>(cpu); break; // RLC E
    case 0x04: cbInstruction<0x04>(cpu); break; // RLC H
    case 0x05: cbInstruction<0x05>(cpu); break; // RLC L
    case 0x06: cbInstruction<0x06>(cpu); break; // RLC (HL)
    case 0x07: cbInstruction<0x07>(cpu); break; // RLC A
    case 0x08: cbInstruction<0x08>(cpu); break; // RRC B
    case 0x09: cbInstruction<0x09>(cpu); break; // RRC C
    case 0x0A: cbInstruction<0x0A>(cpu); break; // RRC D
    case 0x0B: cbInstruction<0x0B>(cpu); break; // RRC E
    case 0x0C: cbInstruction<0x0C>(cpu); break; // RRC H
    case 0x0D: cbInstruction<0x0D>(cpu); break; // RRC L
    case 0x0E: cbInstruction<0x0E>(cpu); break; // RRC (HL)
    case 0x0F: cbInstruction<0x0F>(cpu); break; // RRC A
    case 0x10: cbInstruction<0x10>(cpu); break; // RL B
    case 0x11: cbInstruction<0x11>(cpu); break; // RL C
    case 0x12: cbInstruction<0x12>(cpu); break; // RL D
    case 0x13: cbInstruction<0x13>(cpu); break; // RL E
    case 0x14: cbInstruction<0x14>(cpu); break; // RL H
    case 0x15: cbInstruction<0x15>(cpu); break; // RL L
    case 0x16: cbInstruction<0x16>(cpu); break; // RL (HL)
    case 0x17: cbInstruction<0x17>(cpu); break; // RL A
    case 0x18: cbInstruction<0x18>(cpu); break; // RR B
    case 0x19: cbInstruction<0x19>(cpu); break; // RR C
    case 0x1A: cbInstruction<0x1A>(cpu); break; // RR D
    case 0x1B: cbInstruction<0x1B>(cpu); break; // RR E
    case 0x1C: cbInstruction<0x1C>(cpu); break; // RR H
    case 0x1D: cbInstruction<0x1D>(cpu); break; // RR L
    case 0x1E: cbInstruction<0x1E>(cpu); break; // RR (HL)
    case 0x1F: cbInstruction<0x1F>(cpu); break; // RR A
    case 0x20: cbInstruction<0x20>(cpu); break; // SLA B
    case 0x21: cbInstruction<0x21>(cpu); break; // SLA C
    case 0x22: cbInstruction<0x22>(cpu); break; // SLA D
    case 0x23: cbInstruction<0x23>(cpu); break; // SLA E
    case 0x24: cbInstruction<0x24>(cpu); break; // SLA H
    case 0x25: cbInstruction<0x25>(cpu); break; // SLA L
    case 0x26: cbInstruction<0x26>(cpu); break; // SLA (HL)
    case 0x27: cbInstruction<0x27>(cpu); break; // SLA A
    case 0x28: cbInstruction<0x28>(cpu); break; // SRA B
    case 0x29: cbInstruction<0x29>(cpu); break; // SRA C
    case 0x2A: cbInstruction<0x2A>(cpu); break; // SRA D
    case 0x2B: cbInstruction<0x2B>(cpu); break; // SRA E
    case 0x2C: cbInstruction<0x2C>(cpu); break; // SRA H
    case 0x2D: cbInstruction<0x2D>(cpu); break; // SRA L
    case 0x2E: cbInstruction<0x2E>(cpu); break; // SRA (HL)
    case 0x2F: cbInstruction<0x2F>(cpu); break; // SRA A
    case 0x30: cbInstruction<0x30>(cpu); break; // SLL B
    case 0x31: cbInstruction<0x31>(cpu); break; // SLL C
    case 0x32: cbInstruction<0x32>(cpu); break; // SLL D
    case 0x33: cbInstruction<0x33>(cpu); break; // SLL E
    case 0x34: cbInstruction<0x34>(cpu); break; // SLL H
    case 0x35: cbInstruction<0x35>(cpu); break; // SLL L
    case 0x36: cbInstruction<0x36>(cpu); break; // SLL (HL)
    case 0x37: cbInstruction<0x37>(cpu); break; // SLL A
    case 0x38: cbInstruction<0x38>(cpu); break; // SRL B
    case 0x39: cbInstruction<0x39>(cpu); break; // SRL C
    case 0x3A: cbInstruction<0x3A>(cpu); break; // SRL D
    case 0x3B: cbInstruction<0x3B>(cpu); break; // SRL E
    case 0x3C: cbInstruction<0x3C>(cpu); break; // SRL H
    case 0x3D: cbInstruction<0x3D>(cpu); break; // SRL L
    case 0x3E: cbInstruction<0x3E>(cpu); break; // SRL (HL)
    case 0x3F: cbInstruction<0x3F>(cpu); break; // SRL A
    case 0x40: cbInstruction<0x40>(cpu); break; // BIT 0,B
    case 0x41: cbInstruction<0x41>(cpu); break; // BIT 0,C
    case 0x42: cbInstruction<0x42>(cpu); break; // BIT 0,D
    case 0x43: cbInstruction<0x43>(cpu); break; // BIT 0,E
    case 0x44: cbInstruction<0x44>(cpu); break; // BIT 0,H
    case 0x45: cbInstruction<0x45>(cpu); break; // BIT 0,L
    case 0x46: cbInstruction<0x46>(cpu); break; // BIT 0,(HL)
    case 0x47: cbInstruction<0x47>(cpu); break; // BIT 0,A
    case 0x48: cbInstruction<0x48>(cpu); break; // BIT 1,B
    case 0x49: cbInstruction<0x49>(cpu); break; // BIT 1,C
    case 0x4A: cbInstruction<0x4A>(cpu); break; // BIT 1,D
    case 0x4B: cbInstruction<0x4B>(cpu); break; // BIT 1,E
    case 0x4C: cbInstruction<0x4C>(cpu); break; // BIT 1,H
    case 0x4D: cbInstruction<0x4D>(cpu); break; // BIT 1,L
    case 0x4E: cbInstruction<0x4E>(cpu); break; // BIT 1,(HL)
    case 0x4F: cbInstruction<0x4F>(cpu); break; // BIT 1,A
    case 0x50: cbInstruction<0x50>(cpu); break; // BIT 2,B
    case 0x51: cbInstruction<0x51>(cpu); break; // BIT 2,C
    case 0x52: cbInstruction<0x52>(cpu); break; // BIT 2,D
    case 0x53: cbInstruction<0x53>(cpu); break; // BIT 2,E
    case 0x54: cbInstruction<0x54>(cpu); break; // BIT 2,H
    case 0x55: cbInstruction<0x55>(cpu); break; // BIT 2,L
    case 0x56: cbInstruction<0x56>(cpu); break; // BIT 2,(HL)
    case 0x57: cbInstruction<0x57>(cpu); break; // BIT 2,A
    case 0x58: cbInstruction<0x58>(cpu); break; // BIT 3,B
    case 0x59: cbInstruction<0x59>(cpu); break; // BIT 3,C
    case 0x5A: cbInstruction<0x5A>(cpu); break; // BIT 3,D
    case 0x5B: cbInstruction<0x5B>(cpu); break; // BIT 3,E
    case 0x5C: cbInstruction<0x5C>(cpu); break; // BIT 3,H
    case 0x5D: cbInstruction<0x5D>(cpu); break; // BIT 3,L
    case 0x5E: cbInstruction<0x5E>(cpu); break; // BIT 3,(HL)
    case 0x5F: cbInstruction<0x5F>(cpu); break; // BIT 3,A
    case 0x60: cbInstruction<0x60>(cpu); break; // BIT 4,B
    case 0x61: cbInstruction<0x61>(cpu); break; // BIT 4,C
    case 0x62: cbInstruction<0x62>(cpu); break; // BIT 4,D
    case 0x63: cbInstruction<0x63>(cpu); break; // BIT 4,E
    case 0x64: cbInstruction<0x64>(cpu); break; // BIT 4,H
    case 0x65: cbInstruction<0x65>(cpu); break; // BIT 4,L
    case 0x66: cbInstruction<0x66>(cpu); break; // BIT 4,(HL)
    case 0x67: cbInstruction<0x67>(cpu); break; // BIT 4,A
    case 0x68: cbInstruction<0x68>(cpu); break; // BIT 5,B
    case 0x69: cbInstruction<0x69>(cpu); break; // BIT 5,C
    case 0x6A: cbInstruction<0x6A>(cpu); break; // BIT 5,D
    case 0x6B: cbInstruction<0x6B>(cpu); break; // BIT 5,E
    case 0x6C: cbInstruction<0x6C>(cpu); break; // BIT 5,H
    case 0x6D: cbInstruction<0x6D>(cpu); break; // BIT 5,L
    case 0x6E: cbInstruction<0x6E>(cpu); break; // BIT 5,(HL)
    case 0x6F: cbInstruction<0x6F>(cpu); break; // BIT 5,A
    case 0x70: cbInstruction<0x70>(cpu); break; // BIT 6,B
    case 0x71: cbInstruction<0x71>(cpu); break; // BIT 6,C
    case 0x72: cbInstruction<0x72>(cpu); break; // BIT 6,D
    case 0x73: cbInstruction<0x73>(cpu); break; // BIT 6,E
    case 0x74: cbInstruction<0x74>(cpu); break; // BIT 6,H
    case 0x75: cbInstruction<0x75>(cpu); break; // BIT 6,L
    case 0x76: cbInstruction<0x76>(cpu); break; // BIT 6,(HL)
    case 0x77: cbInstruction<0x77>(cpu); break; // BIT 6,A
    case 0x78: cbInstruction<0x78>(cpu); break; // BIT 7,B
    case 0x79: cbInstruction<0x79>(cpu); break; // BIT 7,C
    case 0x7A: cbInstruction<0x7A>(cpu); break; // BIT 7,D
    case 0x7B: cbInstruction<0x7B>(cpu); break; // BIT 7,E
    case 0x7C: cbInstruction<0x7C>(cpu); break; // BIT 7,H
    case 0x7D: cbInstruction<0x7D>(cpu); break; // BIT 7,L
    case 0x7E: cbInstruction<0x7E>(cpu); break; // BIT 7,(HL)
    case 0x7F: cbInstruction<0x7F>(cpu); break; // BIT 7,A
    case 0x80: cbInstruction<0x80>(cpu); break; // RES 0,B
    case 0x81: cbInstruction<0x81>(cpu); break; // RES 0,C
    case 0x82: cbInstruction<0x82>(cpu); break; // RES 0,D
    case 0x83: cbInstruction<0x83>(cpu); break; // RES 0,E
    case 0x84: cbInstruction<0x84>(cpu); break; // RES 0,H
    case 0x85: cbInstruction<0x85>(cpu); break; // RES 0,L
    case 0x86: cbInstruction<0x86>(cpu); break; // RES 0,(HL)
    case 0x87: cbInstruction<0x87>(cpu); break; // RES 0,A
    case 0x88: cbInstruction<0x88>(cpu); break; // RES 1,B
    case 0x89: cbInstruction<0x89>(cpu); break; // RES 1,C
    case 0x8A: cbInstruction<0x8A>(cpu); break; // RES 1,D
    case 0x8B: cbInstruction<0x8B>(cpu); break; // RES 1,E
    case 0x8C: cbInstruction<0x8C>(cpu); break; // RES 1,H
    case 0x8D: cbInstruction<0x8D>(cpu); break; // RES 1,L
    case 0x8E: cbInstruction<0x8E>(cpu); break; // RES 1,(HL)
    case 0x8F: cbInstruction<0x8F>(cpu); break; // RES 1,A
    case 0x90: cbInstruction<0x90>(cpu); break; // RES 2,B
    case 0x91: cbInstruction<0x91>(cpu); break; // RES 2,C
    case 0x92: cbInstruction<0x92>(cpu); break; // RES 2,D
    case 0x93: cbInstruction<0x93>(cpu); break; // RES 2,E
    case 0x94: cbInstruction<0x94>(cpu); break; // RES 2,H
    case 0x95: cbInstruction<0x95>(cpu); break; // RES 2,L
    case 0x96: cbInstruction<0x96>(cpu); break; // RES 2,(HL)
    case 0x97: cbInstruction<0x97>(cpu); break; // RES 2,A
    case 0x98: cbInstruction<0x98>(cpu); break; // RES 3,B
    case 0x99: cbInstruction<0x99>(cpu); break; // RES 3,C
    case 0x9A: cbInstruction<0x9A>(cpu); break; // RES 3,D
    case 0x9B: cbInstruction<0x9B>(cpu); break; // RES 3,E
    case 0x9C: cbInstruction<0x9C>(cpu); break; // RES 3,H
    case 0x9D: cbInstruction<0x9D>(cpu); break; // RES 3,L
    case 0x9E: cbInstruction<0x9E>(cpu); break; // RES 3,(HL)
    case 0x9F: cbInstruction<0x9F>(cpu); break; // RES 3,A
    case 0xA0: cbInstruction<0xA0>(cpu); break; // RES 4,B
    case 0xA1: cbInstruction<0xA1>(cpu); break; // RES 4,C
    case 0xA2: cbInstruction<0xA2>(cpu); break; // RES 4,D
    case 0xA3: cbInstruction<0xA3>(cpu); break; // RES 4,E
    case 0xA4: cbInstruction<0xA4>(cpu); break; // RES 4,H
    case 0xA5: cbInstruction<0xA5>(cpu); break; // RES 4,L
    case 0xA6: cbInstruction<0xA6>(cpu); break; // RES 4,(HL)
    case 0xA7: cbInstruction<0xA7>(cpu); break; // RES 4,A
    case 0xA8: cbInstruction<0xA8>(cpu); break; // RES 5,B
    case 0xA9: cbInstruction<0xA9>(cpu); break; // RES 5,C
    case 0xAA: cbInstruction<0xAA>(cpu); break; // RES 5,D
    case 0xAB: cbInstruction<0xAB>(cpu); break; // RES 5,E
    case 0xAC: cbInstruction<0xAC>(cpu); break; // RES 5,H
    case 0xAD: cbInstruction<0xAD>(cpu); break; // RES 5,L
    case 0xAE: cbInstruction<0xAE>(cpu); break; // RES 5,(HL)
    case 0xAF: cbInstruction<0xAF>(cpu); break; // RES 5,A
    case 0xB0: cbInstruction<0xB0>(cpu); break; // RES 6,B
    case 0xB1: cbInstruction<0xB1>(cpu); break; // RES 6,C
    case 0xB2: cbInstruction<0xB2>(cpu); break; // RES 6,D
    case 0xB3: cbInstruction<0xB3>(cpu); break; // RES 6,E
    case 0xB4: cbInstruction<0xB4>(cpu); break; // RES 6,H
    case 0xB5: cbInstruction<0xB5>(cpu); break; // RES 6,L
    case 0xB6: cbInstruction<0xB6>(cpu); break; // RES 6,(HL)
    case 0xB7: cbInstruction<0xB7>(cpu); break; // RES 6,A
    case 0xB8: cbInstruction<0xB8>(cpu); break; // RES 7,B
    case 0xB9: cbInstruction<0xB9>(cpu); break; // RES 7,C
    case 0xBA: cbInstruction<0xBA>(cpu); break; // RES 7,D
    case 0xBB: cbInstruction<0xBB>(cpu); break; // RES 7,E
    case 0xBC: cbInstruction<0xBC>(cpu); break; // RES 7,H
    case 0xBD: cbInstruction<0xBD>(cpu); break; // RES 7,L
    case 0xBE: cbInstruction<0xBE>(cpu); break; // RES 7,(HL)
    case 0xBF: cbInstruction<0xBF>(cpu); break; // RES 7,A
    case 0xC0: cbInstruction<0xC0>(cpu); break; // SET 0,B
    case 0xC1: cbInstruction<0xC1>(cpu); break; // SET 0,C
    case 0xC2: cbInstruction<0xC2>(cpu); break; // SET 0,D
    case 0xC3: cbInstruction<0xC3>(cpu); break; // SET 0,E
    case 0xC4: cbInstruction<0xC4>(cpu); break; // SET 0,H
    case 0xC5: cbInstruction<0xC5>(cpu); break; // SET 0,L
    case 0xC6: cbInstruction<0xC6>(cpu); break; // SET 0,(HL)
    case 0xC7: cbInstruction<0xC7>(cpu); break; // SET 0,A
    case 0xC8: cbInstruction<0xC8>(cpu); break; // SET 1,B
    case 0xC9: cbInstruction<0xC9>(cpu); break; // SET 1,C
    case 0xCA: cbInstruction<0xCA>(cpu); break; // SET 1,D
    case 0xCB: cbInstruction<0xCB>(cpu); break; // SET 1,E
    case 0xCC: cbInstruction<0xCC>(cpu); break; // SET 1,H
    case 0xCD: cbInstruction<0xCD>(cpu); break; // SET 1,L
    case 0xCE: cbInstruction<0xCE>(cpu); break; // SET 1,(HL)
    case 0xCF: cbInstruction<0xCF>(cpu); break; // SET 1,A
    case 0xD0: cbInstruction<0xD0>(cpu); break; // SET 2,B
    case 0xD1: cbInstruction<0xD1>(cpu); break; // SET 2,C
    case 0xD2: cbInstruction<0xD2>(cpu); break; // SET 2,D
    case 0xD3: cbInstruction<0xD3>(cpu); break; // SET 2,E
    case 0xD4: cbInstruction<0xD4>(cpu); break; // SET 2,H
    case 0xD5: cbInstruction<0xD5>(cpu); break; // SET 2,L
    case 0xD6: cbInstruction<0xD6>(cpu); break; // SET 2,(HL)
    case 0xD7: cbInstruction<0xD7>(cpu); break; // SET 2,A
    case 0xD8: cbInstruction<0xD8>(cpu); break; // SET 3,B
    case 0xD9: cbInstruction<0xD9>(cpu); break; // SET 3,C
    case 0xDA: cbInstruction<0xDA>(cpu); break; // SET 3,D
    case 0xDB: cbInstruction<0xDB>(cpu); break; // SET 3,E
    case 0xDC: cbInstruction<0xDC>(cpu); break; // SET 3,H
    case 0xDD: cbInstruction<0xDD>(cpu); break; // SET 3,L
    case 0xDE: cbInstruction<0xDE>(cpu); break; // SET 3,(HL)
    case 0xDF: cbInstruction<0xDF>(cpu); break; // SET 3,A
    case 0xE0: cbInstruction<0xE0>(cpu); break; // SET 4,B
    case 0xE1: cbInstruction<0xE1>(cpu); break; // SET 4,C
    case 0xE2: cbInstruction<0xE2>(cpu); break; // SET 4,D
    case 0xE3: cbInstruction<0xE3>(cpu); break; // SET 4,E
    case 0xE4: cbInstruction<0xE4>(cpu); break; // SET 4,H
    case 0xE5: cbInstruction<0xE5>(cpu); break; // SET 4,L
    case 0xE6: cbInstruction<0xE6>(cpu); break; // SET 4,(HL)
    case 0xE7: cbInstruction<0xE7>(cpu); break; // SET 4,A
    case 0xE8: cbInstruction<0xE8>(cpu); break; // SET 5,B
    case 0xE9: cbInstruction<0xE9>(cpu); break; // SET 5,C
    case 0xEA: cbInstruction<0xEA>(cpu); break; // SET 5,D
    case 0xEB: cbInstruction<0xEB>(cpu); break; // SET 5,E
    case 0xEC: cbInstruction<0xEC>(cpu); break; // SET 5,H
    case 0xED: cbInstruction<0xED>(cpu); break; // SET 5,L
    case 0xEE: cbInstruction<0xEE>(cpu); break; // SET 5,(HL)
    case 0xEF: cbInstruction<0xEF>(cpu); break; // SET 5,A
    case 0xF0: cbInstruction<0xF0>(cpu); break; // SET 6,B
    case 0xF1: cbInstruction<0xF1>(cpu); break; // SET 6,C
    case 0xF2: cbInstruction<0xF2>(cpu); break; // SET 6,D
    case 0xF3: cbInstruction<0xF3>(cpu); break; // SET 6,E
    case 0xF4: cbInstruction<0xF4>(cpu); break; // SET 6,H
    case 0xF5: cbInstruction<0xF5>(cpu); break; // SET 6,L
    case 0xF6: cbInstruction<0xF6>(cpu); break; // SET 6,(HL)
    case 0xF7: cbInstruction<0xF7>(cpu); break; // SET 6,A
    case 0xF8: cbInstruction<0xF8>(cpu); break; // SET 7,B
    case 0xF9: cbInstruction<0xF9>(cpu); break; // SET 7,C
    case 0xFA: cbInstruction<0xFA>(cpu); break; // SET 7,D
    case 0xFB: cbInstruction<0xFB>(cpu); break; // SET 7,E
    case 0xFC: cbInstruction<0xFC>(cpu); break; // SET 7,H
    case 0xFD: cbInstruction<0xFD>(cpu); break; // SET 7,L
    case 0xFE: cbInstruction<0xFE>(cpu); break; // SET 7,(HL)
    case 0xFF: cbInstruction<0xFF>(cpu); break; // SET 7,A
    }
}
