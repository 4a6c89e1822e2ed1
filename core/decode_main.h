// The decoder of the 256 unprefixed opcodes. With `charged` it is the unprefixed step's: the
// opcode's CyclesMain cost is charged before it runs, and a prefix byte (costing nothing there)
// hands the rest of the instruction to its decoder within the same step. Without, it is the DD/FD
// decoder's for the opcodes that run their unprefixed instruction at no cost, taken branches
// included; the DD/FD decoder handles the prefixes and every opcode that names HL itself, so those
// cases are never reached on that path.
#pragma once

#include <cstdint>
#include <utility>

#include "core/access.h"
#include "core/alu.h"
#include "core/decoders.h"
#include "core/flow.h"
#include "core/registers.h"
#include "core/running_cpu.h"
#include "core/tables.h"

template <bool charged> CORE_INLINE void executeUnprefixed(RunningCpu& cpu, uint8_t op) {
    if constexpr (charged) cpu.cycleBudget -= CyclesMain[op];
    switch (op) {
    case 0x00: // NOP
        break;
    case 0x01: // LD BC,nn
        cpu.BC = fetchWord(cpu);
        break;
    case 0x02: // LD (BC),A
        writeMemory(cpu.BC, regA(cpu));
        break;
    case 0x03: // INC BC
        ++cpu.BC;
        break;
    case 0x04: // INC B
        writeOperand<0>(cpu, inc8(cpu, readOperand<0>(cpu)));
        break;
    case 0x05: // DEC B
        writeOperand<0>(cpu, dec8(cpu, readOperand<0>(cpu)));
        break;
    case 0x06: // LD B,n
        writeOperand<0>(cpu, fetchByte(cpu));
        break;
    case 0x07: // RLCA
    {
        const uint8_t a = regA(cpu);
        cpu.AF = static_cast<uint16_t>((a << 1 | a >> 7) << 8 | (regF(cpu) & FLAGS_SZ53PV) | a >> 7);
    } break;
    case 0x08: // EX AF,AF'
        std::swap(cpu.AF, cpu.AF2);
        break;
    case 0x09: // ADD HL,BC
        cpu.HL = add16(cpu, cpu.HL, cpu.BC);
        break;
    case 0x0A: // LD A,(BC)
        setA(cpu, readMemory(cpu.BC));
        break;
    case 0x0B: // DEC BC
        --cpu.BC;
        break;
    case 0x0C: // INC C
        writeOperand<1>(cpu, inc8(cpu, readOperand<1>(cpu)));
        break;
    case 0x0D: // DEC C
        writeOperand<1>(cpu, dec8(cpu, readOperand<1>(cpu)));
        break;
    case 0x0E: // LD C,n
        writeOperand<1>(cpu, fetchByte(cpu));
        break;
    case 0x0F: // RRCA
    {
        const uint8_t a = regA(cpu);
        cpu.AF = static_cast<uint16_t>((a >> 1 | a << 7) << 8 | (regF(cpu) & FLAGS_SZ53PV) | (a & 1));
    } break;
    case 0x10: // DJNZ e
    {
        const uint8_t e = fetchByte(cpu);
        setHighByte(cpu.BC, static_cast<uint8_t>(highByte(cpu.BC) - 1));
        if (highByte(cpu.BC) != 0) jumpRelative(cpu, e);
    } break;
    case 0x11: // LD DE,nn
        cpu.DE = fetchWord(cpu);
        break;
    case 0x12: // LD (DE),A
        writeMemory(cpu.DE, regA(cpu));
        break;
    case 0x13: // INC DE
        ++cpu.DE;
        break;
    case 0x14: // INC D
        writeOperand<2>(cpu, inc8(cpu, readOperand<2>(cpu)));
        break;
    case 0x15: // DEC D
        writeOperand<2>(cpu, dec8(cpu, readOperand<2>(cpu)));
        break;
    case 0x16: // LD D,n
        writeOperand<2>(cpu, fetchByte(cpu));
        break;
    case 0x17: // RLA
    {
        const uint8_t a = regA(cpu), f = regF(cpu);
        cpu.AF = static_cast<uint16_t>((a << 1 | (f & FLAG_C)) << 8 | (f & FLAGS_SZ53PV) | a >> 7);
    } break;
    case 0x18: // JR e
        jumpRelative(cpu, fetchByte(cpu));
        break;
    case 0x19: // ADD HL,DE
        cpu.HL = add16(cpu, cpu.HL, cpu.DE);
        break;
    case 0x1A: // LD A,(DE)
        setA(cpu, readMemory(cpu.DE));
        break;
    case 0x1B: // DEC DE
        --cpu.DE;
        break;
    case 0x1C: // INC E
        writeOperand<3>(cpu, inc8(cpu, readOperand<3>(cpu)));
        break;
    case 0x1D: // DEC E
        writeOperand<3>(cpu, dec8(cpu, readOperand<3>(cpu)));
        break;
    case 0x1E: // LD E,n
        writeOperand<3>(cpu, fetchByte(cpu));
        break;
    case 0x1F: // RRA
    {
        const uint8_t a = regA(cpu), f = regF(cpu);
        cpu.AF = static_cast<uint16_t>((a >> 1 | (f & FLAG_C) << 7) << 8 | (f & FLAGS_SZ53PV) | (a & 1));
    } break;
    case 0x20: // JR NZ,e
        jumpRelativeIf<charged>(cpu, 0);
        break;
    case 0x21: // LD HL,nn
        cpu.HL = fetchWord(cpu);
        break;
    case 0x22: // LD (nn),HL
        writeWord(fetchWord(cpu), cpu.HL);
        break;
    case 0x23: // INC HL
        ++cpu.HL;
        break;
    case 0x24: // INC H
        writeOperand<4>(cpu, inc8(cpu, readOperand<4>(cpu)));
        break;
    case 0x25: // DEC H
        writeOperand<4>(cpu, dec8(cpu, readOperand<4>(cpu)));
        break;
    case 0x26: // LD H,n
        writeOperand<4>(cpu, fetchByte(cpu));
        break;
    case 0x27: // DAA; the table index is A with C, H and N of the old F in bits 8, 9 and 10
        cpu.AF = DAATable[regA(cpu) | (regF(cpu) & FLAG_C) << 8 | (regF(cpu) & FLAG_H) << 5 |
                          (regF(cpu) & FLAG_N) << 9];
        break;
    case 0x28: // JR Z,e
        jumpRelativeIf<charged>(cpu, 1);
        break;
    case 0x29: // ADD HL,HL
        cpu.HL = add16(cpu, cpu.HL, cpu.HL);
        break;
    case 0x2A: // LD HL,(nn)
        cpu.HL = readWord(fetchWord(cpu));
        break;
    case 0x2B: // DEC HL
        --cpu.HL;
        break;
    case 0x2C: // INC L
        writeOperand<5>(cpu, inc8(cpu, readOperand<5>(cpu)));
        break;
    case 0x2D: // DEC L
        writeOperand<5>(cpu, dec8(cpu, readOperand<5>(cpu)));
        break;
    case 0x2E: // LD L,n
        writeOperand<5>(cpu, fetchByte(cpu));
        break;
    case 0x2F: // CPL
        cpu.AF = static_cast<uint16_t>((cpu.AF ^ 0xFF00) | FLAG_H | FLAG_N);
        break;
    case 0x30: // JR NC,e
        jumpRelativeIf<charged>(cpu, 2);
        break;
    case 0x31: // LD SP,nn
        cpu.SP = fetchWord(cpu);
        break;
    case 0x32: // LD (nn),A
        writeMemory(fetchWord(cpu), regA(cpu));
        break;
    case 0x33: // INC SP
        ++cpu.SP;
        break;
    case 0x34: // INC (HL)
        writeOperand<6>(cpu, inc8(cpu, readOperand<6>(cpu)));
        break;
    case 0x35: // DEC (HL)
        writeOperand<6>(cpu, dec8(cpu, readOperand<6>(cpu)));
        break;
    case 0x36: // LD (HL),n
        writeOperand<6>(cpu, fetchByte(cpu));
        break;
    case 0x37: // SCF
        setF(cpu, static_cast<uint8_t>((regF(cpu) & FLAGS_SZ53PV) | FLAG_C));
        break;
    case 0x38: // JR C,e
        jumpRelativeIf<charged>(cpu, 3);
        break;
    case 0x39: // ADD HL,SP
        cpu.HL = add16(cpu, cpu.HL, cpu.SP);
        break;
    case 0x3A: // LD A,(nn)
        setA(cpu, readMemory(fetchWord(cpu)));
        break;
    case 0x3B: // DEC SP
        --cpu.SP;
        break;
    case 0x3C: // INC A
        writeOperand<7>(cpu, inc8(cpu, readOperand<7>(cpu)));
        break;
    case 0x3D: // DEC A
        writeOperand<7>(cpu, dec8(cpu, readOperand<7>(cpu)));
        break;
    case 0x3E: // LD A,n
        writeOperand<7>(cpu, fetchByte(cpu));
        break;
    case 0x3F: // CCF
    {
        const uint8_t f = regF(cpu);
        setF(cpu, static_cast<uint8_t>((f & FLAGS_SZ53PV) | (f & FLAG_C) << 4 | ((f & FLAG_C) ^ FLAG_C)));
    } break;
    case 0x40: // LD B,B
        writeOperand<0>(cpu, readOperand<0>(cpu));
        break;
    case 0x41: // LD B,C
        writeOperand<0>(cpu, readOperand<1>(cpu));
        break;
    case 0x42: // LD B,D
        writeOperand<0>(cpu, readOperand<2>(cpu));
        break;
    case 0x43: // LD B,E
        writeOperand<0>(cpu, readOperand<3>(cpu));
        break;
    case 0x44: // LD B,H
        writeOperand<0>(cpu, readOperand<4>(cpu));
        break;
    case 0x45: // LD B,L
        writeOperand<0>(cpu, readOperand<5>(cpu));
        break;
    case 0x46: // LD B,(HL)
        writeOperand<0>(cpu, readOperand<6>(cpu));
        break;
    case 0x47: // LD B,A
        writeOperand<0>(cpu, readOperand<7>(cpu));
        break;
    case 0x48: // LD C,B
        writeOperand<1>(cpu, readOperand<0>(cpu));
        break;
    case 0x49: // LD C,C
        writeOperand<1>(cpu, readOperand<1>(cpu));
        break;
    case 0x4A: // LD C,D
        writeOperand<1>(cpu, readOperand<2>(cpu));
        break;
    case 0x4B: // LD C,E
        writeOperand<1>(cpu, readOperand<3>(cpu));
        break;
    case 0x4C: // LD C,H
        writeOperand<1>(cpu, readOperand<4>(cpu));
        break;
    case 0x4D: // LD C,L
        writeOperand<1>(cpu, readOperand<5>(cpu));
        break;
    case 0x4E: // LD C,(HL)
        writeOperand<1>(cpu, readOperand<6>(cpu));
        break;
    case 0x4F: // LD C,A
        writeOperand<1>(cpu, readOperand<7>(cpu));
        break;
    case 0x50: // LD D,B
        writeOperand<2>(cpu, readOperand<0>(cpu));
        break;
    case 0x51: // LD D,C
        writeOperand<2>(cpu, readOperand<1>(cpu));
        break;
    case 0x52: // LD D,D
        writeOperand<2>(cpu, readOperand<2>(cpu));
        break;
    case 0x53: // LD D,E
        writeOperand<2>(cpu, readOperand<3>(cpu));
        break;
    case 0x54: // LD D,H
        writeOperand<2>(cpu, readOperand<4>(cpu));
        break;
    case 0x55: // LD D,L
        writeOperand<2>(cpu, readOperand<5>(cpu));
        break;
    case 0x56: // LD D,(HL)
        writeOperand<2>(cpu, readOperand<6>(cpu));
        break;
    case 0x57: // LD D,A
        writeOperand<2>(cpu, readOperand<7>(cpu));
        break;
    case 0x58: // LD E,B
        writeOperand<3>(cpu, readOperand<0>(cpu));
        break;
    case 0x59: // LD E,C
        writeOperand<3>(cpu, readOperand<1>(cpu));
        break;
    case 0x5A: // LD E,D
        writeOperand<3>(cpu, readOperand<2>(cpu));
        break;
    case 0x5B: // LD E,E
        writeOperand<3>(cpu, readOperand<3>(cpu));
        break;
    case 0x5C: // LD E,H
        writeOperand<3>(cpu, readOperand<4>(cpu));
        break;
    case 0x5D: // LD E,L
        writeOperand<3>(cpu, readOperand<5>(cpu));
        break;
    case 0x5E: // LD E,(HL)
        writeOperand<3>(cpu, readOperand<6>(cpu));
        break;
    case 0x5F: // LD E,A
        writeOperand<3>(cpu, readOperand<7>(cpu));
        break;
    case 0x60: // LD H,B
        writeOperand<4>(cpu, readOperand<0>(cpu));
        break;
    case 0x61: // LD H,C
        writeOperand<4>(cpu, readOperand<1>(cpu));
        break;
    case 0x62: // LD H,D
        writeOperand<4>(cpu, readOperand<2>(cpu));
        break;
    case 0x63: // LD H,E
        writeOperand<4>(cpu, readOperand<3>(cpu));
        break;
    case 0x64: // LD H,H
        writeOperand<4>(cpu, readOperand<4>(cpu));
        break;
    case 0x65: // LD H,L
        writeOperand<4>(cpu, readOperand<5>(cpu));
        break;
    case 0x66: // LD H,(HL)
        writeOperand<4>(cpu, readOperand<6>(cpu));
        break;
    case 0x67: // LD H,A
        writeOperand<4>(cpu, readOperand<7>(cpu));
        break;
    case 0x68: // LD L,B
        writeOperand<5>(cpu, readOperand<0>(cpu));
        break;
    case 0x69: // LD L,C
        writeOperand<5>(cpu, readOperand<1>(cpu));
        break;
    case 0x6A: // LD L,D
        writeOperand<5>(cpu, readOperand<2>(cpu));
        break;
    case 0x6B: // LD L,E
        writeOperand<5>(cpu, readOperand<3>(cpu));
        break;
    case 0x6C: // LD L,H
        writeOperand<5>(cpu, readOperand<4>(cpu));
        break;
    case 0x6D: // LD L,L
        writeOperand<5>(cpu, readOperand<5>(cpu));
        break;
    case 0x6E: // LD L,(HL)
        writeOperand<5>(cpu, readOperand<6>(cpu));
        break;
    case 0x6F: // LD L,A
        writeOperand<5>(cpu, readOperand<7>(cpu));
        break;
    case 0x70: // LD (HL),B
        writeOperand<6>(cpu, readOperand<0>(cpu));
        break;
    case 0x71: // LD (HL),C
        writeOperand<6>(cpu, readOperand<1>(cpu));
        break;
    case 0x72: // LD (HL),D
        writeOperand<6>(cpu, readOperand<2>(cpu));
        break;
    case 0x73: // LD (HL),E
        writeOperand<6>(cpu, readOperand<3>(cpu));
        break;
    case 0x74: // LD (HL),H
        writeOperand<6>(cpu, readOperand<4>(cpu));
        break;
    case 0x75: // LD (HL),L
        writeOperand<6>(cpu, readOperand<5>(cpu));
        break;
    case 0x76: // HALT
        enterHalt(cpu);
        break;
    case 0x77: // LD (HL),A
        writeOperand<6>(cpu, readOperand<7>(cpu));
        break;
    case 0x78: // LD A,B
        writeOperand<7>(cpu, readOperand<0>(cpu));
        break;
    case 0x79: // LD A,C
        writeOperand<7>(cpu, readOperand<1>(cpu));
        break;
    case 0x7A: // LD A,D
        writeOperand<7>(cpu, readOperand<2>(cpu));
        break;
    case 0x7B: // LD A,E
        writeOperand<7>(cpu, readOperand<3>(cpu));
        break;
    case 0x7C: // LD A,H
        writeOperand<7>(cpu, readOperand<4>(cpu));
        break;
    case 0x7D: // LD A,L
        writeOperand<7>(cpu, readOperand<5>(cpu));
        break;
    case 0x7E: // LD A,(HL)
        writeOperand<7>(cpu, readOperand<6>(cpu));
        break;
    case 0x7F: // LD A,A
        writeOperand<7>(cpu, readOperand<7>(cpu));
        break;
    case 0x80: // ADD A,B
        alu8(cpu, ALU_ADD, readOperand<0>(cpu));
        break;
    case 0x81: // ADD A,C
        alu8(cpu, ALU_ADD, readOperand<1>(cpu));
        break;
    case 0x82: // ADD A,D
        alu8(cpu, ALU_ADD, readOperand<2>(cpu));
        break;
    case 0x83: // ADD A,E
        alu8(cpu, ALU_ADD, readOperand<3>(cpu));
        break;
    case 0x84: // ADD A,H
        alu8(cpu, ALU_ADD, readOperand<4>(cpu));
        break;
    case 0x85: // ADD A,L
        alu8(cpu, ALU_ADD, readOperand<5>(cpu));
        break;
    case 0x86: // ADD A,(HL)
        alu8(cpu, ALU_ADD, readOperand<6>(cpu));
        break;
    case 0x87: // ADD A,A
        alu8(cpu, ALU_ADD, readOperand<7>(cpu));
        break;
    case 0x88: // ADC A,B
        alu8(cpu, ALU_ADC, readOperand<0>(cpu));
        break;
    case 0x89: // ADC A,C
        alu8(cpu, ALU_ADC, readOperand<1>(cpu));
        break;
    case 0x8A: // ADC A,D
        alu8(cpu, ALU_ADC, readOperand<2>(cpu));
        break;
    case 0x8B: // ADC A,E
        alu8(cpu, ALU_ADC, readOperand<3>(cpu));
        break;
    case 0x8C: // ADC A,H
        alu8(cpu, ALU_ADC, readOperand<4>(cpu));
        break;
    case 0x8D: // ADC A,L
        alu8(cpu, ALU_ADC, readOperand<5>(cpu));
        break;
    case 0x8E: // ADC A,(HL)
        alu8(cpu, ALU_ADC, readOperand<6>(cpu));
        break;
    case 0x8F: // ADC A,A
        alu8(cpu, ALU_ADC, readOperand<7>(cpu));
        break;
    case 0x90: // SUB B
        alu8(cpu, ALU_SUB, readOperand<0>(cpu));
        break;
    case 0x91: // SUB C
        alu8(cpu, ALU_SUB, readOperand<1>(cpu));
        break;
    case 0x92: // SUB D
        alu8(cpu, ALU_SUB, readOperand<2>(cpu));
        break;
    case 0x93: // SUB E
        alu8(cpu, ALU_SUB, readOperand<3>(cpu));
        break;
    case 0x94: // SUB H
        alu8(cpu, ALU_SUB, readOperand<4>(cpu));
        break;
    case 0x95: // SUB L
        alu8(cpu, ALU_SUB, readOperand<5>(cpu));
        break;
    case 0x96: // SUB (HL)
        alu8(cpu, ALU_SUB, readOperand<6>(cpu));
        break;
    case 0x97: // SUB A
        alu8(cpu, ALU_SUB, readOperand<7>(cpu));
        break;
    case 0x98: // SBC A,B
        alu8(cpu, ALU_SBC, readOperand<0>(cpu));
        break;
    case 0x99: // SBC A,C
        alu8(cpu, ALU_SBC, readOperand<1>(cpu));
        break;
    case 0x9A: // SBC A,D
        alu8(cpu, ALU_SBC, readOperand<2>(cpu));
        break;
    case 0x9B: // SBC A,E
        alu8(cpu, ALU_SBC, readOperand<3>(cpu));
        break;
    case 0x9C: // SBC A,H
        alu8(cpu, ALU_SBC, readOperand<4>(cpu));
        break;
    case 0x9D: // SBC A,L
        alu8(cpu, ALU_SBC, readOperand<5>(cpu));
        break;
    case 0x9E: // SBC A,(HL)
        alu8(cpu, ALU_SBC, readOperand<6>(cpu));
        break;
    case 0x9F: // SBC A,A
        alu8(cpu, ALU_SBC, readOperand<7>(cpu));
        break;
    case 0xA0: // AND B
        alu8(cpu, ALU_AND, readOperand<0>(cpu));
        break;
    case 0xA1: // AND C
        alu8(cpu, ALU_AND, readOperand<1>(cpu));
        break;
    case 0xA2: // AND D
        alu8(cpu, ALU_AND, readOperand<2>(cpu));
        break;
    case 0xA3: // AND E
        alu8(cpu, ALU_AND, readOperand<3>(cpu));
        break;
    case 0xA4: // AND H
        alu8(cpu, ALU_AND, readOperand<4>(cpu));
        break;
    case 0xA5: // AND L
        alu8(cpu, ALU_AND, readOperand<5>(cpu));
        break;
    case 0xA6: // AND (HL)
        alu8(cpu, ALU_AND, readOperand<6>(cpu));
        break;
    case 0xA7: // AND A
        alu8(cpu, ALU_AND, readOperand<7>(cpu));
        break;
    case 0xA8: // XOR B
        alu8(cpu, ALU_XOR, readOperand<0>(cpu));
        break;
    case 0xA9: // XOR C
        alu8(cpu, ALU_XOR, readOperand<1>(cpu));
        break;
    case 0xAA: // XOR D
        alu8(cpu, ALU_XOR, readOperand<2>(cpu));
        break;
    case 0xAB: // XOR E
        alu8(cpu, ALU_XOR, readOperand<3>(cpu));
        break;
    case 0xAC: // XOR H
        alu8(cpu, ALU_XOR, readOperand<4>(cpu));
        break;
    case 0xAD: // XOR L
        alu8(cpu, ALU_XOR, readOperand<5>(cpu));
        break;
    case 0xAE: // XOR (HL)
        alu8(cpu, ALU_XOR, readOperand<6>(cpu));
        break;
    case 0xAF: // XOR A
        alu8(cpu, ALU_XOR, readOperand<7>(cpu));
        break;
    case 0xB0: // OR B
        alu8(cpu, ALU_OR, readOperand<0>(cpu));
        break;
    case 0xB1: // OR C
        alu8(cpu, ALU_OR, readOperand<1>(cpu));
        break;
    case 0xB2: // OR D
        alu8(cpu, ALU_OR, readOperand<2>(cpu));
        break;
    case 0xB3: // OR E
        alu8(cpu, ALU_OR, readOperand<3>(cpu));
        break;
    case 0xB4: // OR H
        alu8(cpu, ALU_OR, readOperand<4>(cpu));
        break;
    case 0xB5: // OR L
        alu8(cpu, ALU_OR, readOperand<5>(cpu));
        break;
    case 0xB6: // OR (HL)
        alu8(cpu, ALU_OR, readOperand<6>(cpu));
        break;
    case 0xB7: // OR A
        alu8(cpu, ALU_OR, readOperand<7>(cpu));
        break;
    case 0xB8: // CP B
        alu8(cpu, ALU_CP, readOperand<0>(cpu));
        break;
    case 0xB9: // CP C
        alu8(cpu, ALU_CP, readOperand<1>(cpu));
        break;
    case 0xBA: // CP D
        alu8(cpu, ALU_CP, readOperand<2>(cpu));
        break;
    case 0xBB: // CP E
        alu8(cpu, ALU_CP, readOperand<3>(cpu));
        break;
    case 0xBC: // CP H
        alu8(cpu, ALU_CP, readOperand<4>(cpu));
        break;
    case 0xBD: // CP L
        alu8(cpu, ALU_CP, readOperand<5>(cpu));
        break;
    case 0xBE: // CP (HL)
        alu8(cpu, ALU_CP, readOperand<6>(cpu));
        break;
    case 0xBF: // CP A
        alu8(cpu, ALU_CP, readOperand<7>(cpu));
        break;
    case 0xC0: // RET NZ
        returnIf<charged>(cpu, 0);
        break;
    case 0xC1: // POP BC
        cpu.BC = popWord(cpu);
        break;
    case 0xC2: // JP NZ,nn
        jumpIf(cpu, 0);
        break;
    case 0xC3: // JP nn
        cpu.PC = fetchWord(cpu);
        break;
    case 0xC4: // CALL NZ,nn
        callIf<charged>(cpu, 0);
        break;
    case 0xC5: // PUSH BC
        pushWord(cpu, cpu.BC);
        break;
    case 0xC6: // ADD A,n
        alu8(cpu, ALU_ADD, fetchByte(cpu));
        break;
    case 0xC7: // RST 00h
        restart(cpu, 0xC7);
        break;
    case 0xC8: // RET Z
        returnIf<charged>(cpu, 1);
        break;
    case 0xC9: // RET
        cpu.PC = popWord(cpu);
        break;
    case 0xCA: // JP Z,nn
        jumpIf(cpu, 1);
        break;
    case 0xCB: // CB prefix
        if constexpr (charged) executeCB(cpu);
        break;
    case 0xCC: // CALL Z,nn
        callIf<charged>(cpu, 1);
        break;
    case 0xCD: // CALL nn
        call(cpu, fetchWord(cpu));
        break;
    case 0xCE: // ADC A,n
        alu8(cpu, ALU_ADC, fetchByte(cpu));
        break;
    case 0xCF: // RST 08h
        restart(cpu, 0xCF);
        break;
    case 0xD0: // RET NC
        returnIf<charged>(cpu, 2);
        break;
    case 0xD1: // POP DE
        cpu.DE = popWord(cpu);
        break;
    case 0xD2: // JP NC,nn
        jumpIf(cpu, 2);
        break;
    case 0xD3: // OUT (n),A
        writePort(fetchByte(cpu), regA(cpu));
        break;
    case 0xD4: // CALL NC,nn
        callIf<charged>(cpu, 2);
        break;
    case 0xD5: // PUSH DE
        pushWord(cpu, cpu.DE);
        break;
    case 0xD6: // SUB n
        alu8(cpu, ALU_SUB, fetchByte(cpu));
        break;
    case 0xD7: // RST 10h
        restart(cpu, 0xD7);
        break;
    case 0xD8: // RET C
        returnIf<charged>(cpu, 3);
        break;
    case 0xD9: // EXX
        std::swap(cpu.BC, cpu.BC2);
        std::swap(cpu.DE, cpu.DE2);
        std::swap(cpu.HL, cpu.HL2);
        break;
    case 0xDA: // JP C,nn
        jumpIf(cpu, 3);
        break;
    case 0xDB: // IN A,(n)
        setA(cpu, readPort(fetchByte(cpu)));
        break;
    case 0xDC: // CALL C,nn
        callIf<charged>(cpu, 3);
        break;
    case 0xDD: // DD prefix
        if constexpr (charged) executeXX<&RunningCpu::IX>(cpu);
        break;
    case 0xDE: // SBC A,n
        alu8(cpu, ALU_SBC, fetchByte(cpu));
        break;
    case 0xDF: // RST 18h
        restart(cpu, 0xDF);
        break;
    case 0xE0: // RET PO
        returnIf<charged>(cpu, 4);
        break;
    case 0xE1: // POP HL
        cpu.HL = popWord(cpu);
        break;
    case 0xE2: // JP PO,nn
        jumpIf(cpu, 4);
        break;
    case 0xE3: // EX (SP),HL
        cpu.HL = exchangeWithStackTop(cpu, cpu.HL);
        break;
    case 0xE4: // CALL PO,nn
        callIf<charged>(cpu, 4);
        break;
    case 0xE5: // PUSH HL
        pushWord(cpu, cpu.HL);
        break;
    case 0xE6: // AND n
        alu8(cpu, ALU_AND, fetchByte(cpu));
        break;
    case 0xE7: // RST 20h
        restart(cpu, 0xE7);
        break;
    case 0xE8: // RET PE
        returnIf<charged>(cpu, 5);
        break;
    case 0xE9: // JP (HL)
        cpu.PC = cpu.HL;
        break;
    case 0xEA: // JP PE,nn
        jumpIf(cpu, 5);
        break;
    case 0xEB: // EX DE,HL
        std::swap(cpu.DE, cpu.HL);
        break;
    case 0xEC: // CALL PE,nn
        callIf<charged>(cpu, 5);
        break;
    case 0xED: // ED prefix
        if constexpr (charged) executeED(cpu);
        break;
    case 0xEE: // XOR n
        alu8(cpu, ALU_XOR, fetchByte(cpu));
        break;
    case 0xEF: // RST 28h
        restart(cpu, 0xEF);
        break;
    case 0xF0: // RET P
        returnIf<charged>(cpu, 6);
        break;
    case 0xF1: // POP AF
        cpu.AF = popWord(cpu);
        break;
    case 0xF2: // JP P,nn
        jumpIf(cpu, 6);
        break;
    case 0xF3: // DI
        cpu.IFF &= static_cast<uint8_t>(~IFF_1);
        break;
    case 0xF4: // CALL P,nn
        callIf<charged>(cpu, 6);
        break;
    case 0xF5: // PUSH AF
        pushWord(cpu, cpu.AF);
        break;
    case 0xF6: // OR n
        alu8(cpu, ALU_OR, fetchByte(cpu));
        break;
    case 0xF7: // RST 30h
        restart(cpu, 0xF7);
        break;
    case 0xF8: // RET M
        returnIf<charged>(cpu, 7);
        break;
    case 0xF9: // LD SP,HL
        cpu.SP = cpu.HL;
        break;
    case 0xFA: // JP M,nn
        jumpIf(cpu, 7);
        break;
    case 0xFB: // EI
        cpu.IFF |= IFF_1;
        break;
    case 0xFC: // CALL M,nn
        callIf<charged>(cpu, 7);
        break;
    case 0xFD: // FD prefix
        if constexpr (charged) executeXX<&RunningCpu::IY>(cpu);
        break;
    case 0xFE: // CP n
        alu8(cpu, ALU_CP, fetchByte(cpu));
        break;
    case 0xFF: // RST 38h
        restart(cpu, 0xFF);
        break;
    }
}
