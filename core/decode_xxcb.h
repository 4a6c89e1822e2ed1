// DD CB d op and FD CB d op: rotates, shifts, BIT, RES and SET on the byte at the index register
// plus a signed displacement. The displacement comes before the operation byte.
//
// Only the memory forms act (op & 7 == 6), except BIT, whose every form tests the memory byte.
// The other register-naming forms do nothing: no access at the operand address, no register or
// flag change, no cost. Rotates, shifts, RES and SET always write their result back, also when
// it equals the byte read, so that a write-sensitive address sees the write.
#pragma once

#include "core/alu.h"
#include "core/decoders.h"
#include "core/tables.h"

namespace xxcb_decoder {

CORE_INLINE void rotateInPlace(RunningCpu& cpu, uint16_t address, unsigned y) {
    writeMemory(address, rotateShift(cpu, y, readMemory(address)));
}

CORE_INLINE void resetBit(uint16_t address, unsigned bit) {
    writeMemory(address, static_cast<uint8_t>(readMemory(address) & ~(1u << bit)));
}

CORE_INLINE void setBit(uint16_t address, unsigned bit) {
    writeMemory(address, static_cast<uint8_t>(readMemory(address) | (1u << bit)));
}

} // namespace xxcb_decoder

CORE_INLINE void executeXXCB(RunningCpu& cpu, uint16_t index) {
    using namespace xxcb_decoder;
    const int8_t displacement = static_cast<int8_t>(readMemory(cpu.PC++));
    const uint16_t a = static_cast<uint16_t>(index + displacement);
    const uint8_t op = readMemory(cpu.PC++);
    cpu.cycleBudget -= CyclesXXCB[op];

    switch (op) {
    case 0x06: rotateInPlace(cpu, a, 0); break; // RLC
    case 0x0E: rotateInPlace(cpu, a, 1); break; // RRC
    case 0x16: rotateInPlace(cpu, a, 2); break; // RL
    case 0x1E: rotateInPlace(cpu, a, 3); break; // RR
    case 0x26: rotateInPlace(cpu, a, 4); break; // SLA
    case 0x2E: rotateInPlace(cpu, a, 5); break; // SRA
    case 0x36: rotateInPlace(cpu, a, 6); break; // SLL
    case 0x3E: rotateInPlace(cpu, a, 7); break; // SRL

    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45:
    case 0x46:
    case 0x47: bitTest(cpu, 0, readMemory(a)); break;
    case 0x48:
    case 0x49:
    case 0x4A:
    case 0x4B:
    case 0x4C:
    case 0x4D:
    case 0x4E:
    case 0x4F: bitTest(cpu, 1, readMemory(a)); break;
    case 0x50:
    case 0x51:
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x55:
    case 0x56:
    case 0x57: bitTest(cpu, 2, readMemory(a)); break;
    case 0x58:
    case 0x59:
    case 0x5A:
    case 0x5B:
    case 0x5C:
    case 0x5D:
    case 0x5E:
    case 0x5F: bitTest(cpu, 3, readMemory(a)); break;
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67: bitTest(cpu, 4, readMemory(a)); break;
    case 0x68:
    case 0x69:
    case 0x6A:
    case 0x6B:
    case 0x6C:
    case 0x6D:
    case 0x6E:
    case 0x6F: bitTest(cpu, 5, readMemory(a)); break;
    case 0x70:
    case 0x71:
    case 0x72:
    case 0x73:
    case 0x74:
    case 0x75:
    case 0x76:
    case 0x77: bitTest(cpu, 6, readMemory(a)); break;
    case 0x78:
    case 0x79:
    case 0x7A:
    case 0x7B:
    case 0x7C:
    case 0x7D:
    case 0x7E:
    case 0x7F: bitTest(cpu, 7, readMemory(a)); break;

    case 0x86: resetBit(a, 0); break;
    case 0x8E: resetBit(a, 1); break;
    case 0x96: resetBit(a, 2); break;
    case 0x9E: resetBit(a, 3); break;
    case 0xA6: resetBit(a, 4); break;
    case 0xAE: resetBit(a, 5); break;
    case 0xB6: resetBit(a, 6); break;
    case 0xBE: resetBit(a, 7); break;

    case 0xC6: setBit(a, 0); break;
    case 0xCE: setBit(a, 1); break;
    case 0xD6: setBit(a, 2); break;
    case 0xDE: setBit(a, 3); break;
    case 0xE6: setBit(a, 4); break;
    case 0xEE: setBit(a, 5); break;
    case 0xF6: setBit(a, 6); break;
    case 0xFE: setBit(a, 7); break;

    // The register-naming rotate, shift, RES and SET forms touch nothing.
    default: break;
    }
}
