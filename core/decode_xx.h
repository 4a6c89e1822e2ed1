// The DD- and FD-prefixed instructions; index is IX for DD and IY for FD.
//
// Opcodes that name HL, H or L as a register work on the index register or its halves; those that
// name the byte at HL work on the byte at index + d, with H and L as the other operand staying the
// real H and L. DD CB hands over to the indexed bit decoder. A further DD or FD (and ED) ends the
// step with only PC moved: DD and FD are fetched again as a new prefix, and DD ED is a two-byte
// no-operation. Every other opcode is the unprefixed instruction itself, run by the unprefixed
// decoder on its path that charges nothing, taken branches included.
#pragma once

#include "core/access.h"
#include "core/alu.h"
#include "core/decoders.h"
#include "core/flow.h"
#include "core/registers.h"
#include "core/tables.h"

// The operand address index + d; the displacement is the byte after the opcode.
CORE_INLINE uint16_t indexedAddress(RunningCpu& cpu, uint16_t index) {
    return static_cast<uint16_t>(index + static_cast<int8_t>(fetchByte(cpu)));
}

template <uint16_t RunningCpu::*indexRegister> CORE_INLINE void executeXX(RunningCpu& cpu) {
    uint16_t& index = cpu.*indexRegister;
    const uint8_t opcode = fetchByte(cpu);
    cpu.cycleBudget -= CyclesXX[opcode];

    switch (opcode) {
    // The index register and its halves in place of HL, H and L.
    case 0x09: index = add16(cpu, index, cpu.BC); break;
    case 0x19: index = add16(cpu, index, cpu.DE); break;
    case 0x29: index = add16(cpu, index, index); break;
    case 0x39: index = add16(cpu, index, cpu.SP); break;
    case 0x21: index = fetchWord(cpu); break;
    case 0x22: writeWord(fetchWord(cpu), index); break;
    case 0x2A: index = readWord(fetchWord(cpu)); break;
    case 0x23: ++index; break;
    case 0x2B: --index; break;
    case 0x24: setHighByte(index, inc8(cpu, highByte(index))); break;
    case 0x2C: setLowByte(index, inc8(cpu, lowByte(index))); break;
    case 0x25: setHighByte(index, dec8(cpu, highByte(index))); break;
    case 0x2D: setLowByte(index, dec8(cpu, lowByte(index))); break;
    case 0x26: setHighByte(index, fetchByte(cpu)); break;
    case 0x2E: setLowByte(index, fetchByte(cpu)); break;
    case 0x44: setHighByte(cpu.BC, highByte(index)); break;
    case 0x4C: setLowByte(cpu.BC, highByte(index)); break;
    case 0x54: setHighByte(cpu.DE, highByte(index)); break;
    case 0x5C: setLowByte(cpu.DE, highByte(index)); break;
    case 0x7C: setA(cpu, highByte(index)); break;
    case 0x45: setHighByte(cpu.BC, lowByte(index)); break;
    case 0x4D: setLowByte(cpu.BC, lowByte(index)); break;
    case 0x55: setHighByte(cpu.DE, lowByte(index)); break;
    case 0x5D: setLowByte(cpu.DE, lowByte(index)); break;
    case 0x7D: setA(cpu, lowByte(index)); break;
    case 0x60: setHighByte(index, highByte(cpu.BC)); break;
    case 0x61: setHighByte(index, lowByte(cpu.BC)); break;
    case 0x62: setHighByte(index, highByte(cpu.DE)); break;
    case 0x63: setHighByte(index, lowByte(cpu.DE)); break;
    case 0x64: break; // LD IXH,IXH
    case 0x65: setHighByte(index, lowByte(index)); break;
    case 0x67: setHighByte(index, regA(cpu)); break;
    case 0x68: setLowByte(index, highByte(cpu.BC)); break;
    case 0x69: setLowByte(index, lowByte(cpu.BC)); break;
    case 0x6A: setLowByte(index, highByte(cpu.DE)); break;
    case 0x6B: setLowByte(index, lowByte(cpu.DE)); break;
    case 0x6C: setLowByte(index, highByte(index)); break;
    case 0x6D: break; // LD IXL,IXL
    case 0x6F: setLowByte(index, regA(cpu)); break;
    case 0x84: alu8(cpu, ALU_ADD, highByte(index)); break;
    case 0x85: alu8(cpu, ALU_ADD, lowByte(index)); break;
    case 0x8C: alu8(cpu, ALU_ADC, highByte(index)); break;
    case 0x8D: alu8(cpu, ALU_ADC, lowByte(index)); break;
    case 0x94: alu8(cpu, ALU_SUB, highByte(index)); break;
    case 0x95: alu8(cpu, ALU_SUB, lowByte(index)); break;
    case 0x9C: alu8(cpu, ALU_SBC, highByte(index)); break;
    case 0x9D: alu8(cpu, ALU_SBC, lowByte(index)); break;
    case 0xA4: alu8(cpu, ALU_AND, highByte(index)); break;
    case 0xA5: alu8(cpu, ALU_AND, lowByte(index)); break;
    case 0xAC: alu8(cpu, ALU_XOR, highByte(index)); break;
    case 0xAD: alu8(cpu, ALU_XOR, lowByte(index)); break;
    case 0xB4: alu8(cpu, ALU_OR, highByte(index)); break;
    case 0xB5: alu8(cpu, ALU_OR, lowByte(index)); break;
    case 0xBC: alu8(cpu, ALU_CP, highByte(index)); break;
    case 0xBD: alu8(cpu, ALU_CP, lowByte(index)); break;
    case 0xE1: index = popWord(cpu); break;
    case 0xE5: pushWord(cpu, index); break;
    case 0xE3: index = exchangeWithStackTop(cpu, index); break;
    case 0xE9: cpu.PC = index; break;
    case 0xF9: cpu.SP = index; break;

    // The byte at index + d in place of the byte at HL.
    case 0x34: {
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, inc8(cpu, readMemory(a)));
        break;
    }
    case 0x35: {
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, dec8(cpu, readMemory(a)));
        break;
    }
    case 0x36: {
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, fetchByte(cpu));
        break;
    }
    case 0x46: setHighByte(cpu.BC, readMemory(indexedAddress(cpu, index))); break;
    case 0x4E: setLowByte(cpu.BC, readMemory(indexedAddress(cpu, index))); break;
    case 0x56: setHighByte(cpu.DE, readMemory(indexedAddress(cpu, index))); break;
    case 0x5E: setLowByte(cpu.DE, readMemory(indexedAddress(cpu, index))); break;
    case 0x66: setHighByte(cpu.HL, readMemory(indexedAddress(cpu, index))); break;
    case 0x6E: setLowByte(cpu.HL, readMemory(indexedAddress(cpu, index))); break;
    case 0x7E: setA(cpu, readMemory(indexedAddress(cpu, index))); break;
    case 0x70: writeMemory(indexedAddress(cpu, index), highByte(cpu.BC)); break;
    case 0x71: writeMemory(indexedAddress(cpu, index), lowByte(cpu.BC)); break;
    case 0x72: writeMemory(indexedAddress(cpu, index), highByte(cpu.DE)); break;
    case 0x73: writeMemory(indexedAddress(cpu, index), lowByte(cpu.DE)); break;
    case 0x74: writeMemory(indexedAddress(cpu, index), highByte(cpu.HL)); break;
    case 0x75: writeMemory(indexedAddress(cpu, index), lowByte(cpu.HL)); break;
    case 0x77: writeMemory(indexedAddress(cpu, index), regA(cpu)); break;
    case 0x86: alu8(cpu, ALU_ADD, readMemory(indexedAddress(cpu, index))); break;
    case 0x8E: alu8(cpu, ALU_ADC, readMemory(indexedAddress(cpu, index))); break;
    case 0x96: alu8(cpu, ALU_SUB, readMemory(indexedAddress(cpu, index))); break;
    case 0x9E: alu8(cpu, ALU_SBC, readMemory(indexedAddress(cpu, index))); break;
    case 0xA6: alu8(cpu, ALU_AND, readMemory(indexedAddress(cpu, index))); break;
    case 0xAE: alu8(cpu, ALU_XOR, readMemory(indexedAddress(cpu, index))); break;
    case 0xB6: alu8(cpu, ALU_OR, readMemory(indexedAddress(cpu, index))); break;
    case 0xBE: alu8(cpu, ALU_CP, readMemory(indexedAddress(cpu, index))); break;

    // HALT stays on its own opcode, after the prefix.
    case 0x76: enterHalt(cpu); break;

    case 0xCB: executeXXCB(cpu, index); break;

    // A later prefix: DD and FD are fetched again as the next step; DD ED is a no-operation.
    case 0xDD:
    case 0xFD: cpu.PC = static_cast<uint16_t>(cpu.PC - 1); break;
    case 0xED: break;

    // Every other opcode is its unprefixed instruction, at no cost.
    default: executeUnprefixed<false>(cpu, opcode); break;
    }
}
