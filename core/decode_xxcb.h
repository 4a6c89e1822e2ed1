// DD CB d op and FD CB d op: rotates, shifts, BIT, RES and SET on the byte at the index register
// plus a signed displacement. The displacement comes before the operation byte; the instruction
// loop (core/decode_main.h) dispatches on the operation byte to these helpers.
//
// Only the memory forms act (op & 7 == 6), except BIT, whose every form tests the memory byte.
// The other register-naming forms do nothing: no access at the operand address, no register or
// flag change, no cost. Rotates, shifts, RES and SET always write their result back, also when
// it equals the byte read, so that a write-sensitive address sees the write.
#pragma once

#include "core/alu.h"
#include "core/running_cpu.h"

CORE_INLINE void rotateInPlace(auto& cpu, uint16_t address, unsigned y) {
    cpu.bus.write(address, rotateShift(cpu, y, cpu.bus.read(address)));
}

CORE_INLINE void resetBit(auto& cpu, uint16_t address, unsigned bit) {
    cpu.bus.write(address, static_cast<uint8_t>(cpu.bus.read(address) & ~(1u << bit)));
}

CORE_INLINE void setBit(auto& cpu, uint16_t address, unsigned bit) {
    cpu.bus.write(address, static_cast<uint8_t>(cpu.bus.read(address) | (1u << bit)));
}
