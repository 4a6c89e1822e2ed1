// Byte halves of the register pairs, and the 8-bit operand field of an opcode (0 B, 1 C, 2 D, 3 E,
// 4 H, 5 L, 6 the byte at HL, 7 A) resolved at compile time, so that a decoder case names its
// operand by the field value and costs no run-time selection. Each works on the caller's record
// and on the decoders' RunningCpu alike.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "core/force_inline.h"

CORE_INLINE uint8_t highByte(uint16_t pair) {
    return static_cast<uint8_t>(pair >> 8);
}
CORE_INLINE uint8_t lowByte(uint16_t pair) {
    return static_cast<uint8_t>(pair);
}
CORE_INLINE void setHighByte(uint16_t& pair, uint8_t v) {
    pair = static_cast<uint16_t>((pair & 0x00FF) | v << 8);
}
CORE_INLINE void setLowByte(uint16_t& pair, uint8_t v) {
    pair = static_cast<uint16_t>((pair & 0xFF00) | v);
}

CORE_INLINE uint8_t regA(const auto& cpu) {
    return highByte(cpu.AF);
}
CORE_INLINE uint8_t regF(const auto& cpu) {
    return lowByte(cpu.AF);
}
CORE_INLINE void setA(auto& cpu, uint8_t v) {
    setHighByte(cpu.AF, v);
}
CORE_INLINE void setF(auto& cpu, uint8_t v) {
    setLowByte(cpu.AF, v);
}

// Field 6 reaches memory at HL through the hooks.
template <unsigned r> CORE_INLINE uint8_t readOperand(const auto& cpu) {
    static_assert(r < 8);
    if constexpr (r == 0)
        return highByte(cpu.BC);
    else if constexpr (r == 1)
        return lowByte(cpu.BC);
    else if constexpr (r == 2)
        return highByte(cpu.DE);
    else if constexpr (r == 3)
        return lowByte(cpu.DE);
    else if constexpr (r == 4)
        return highByte(cpu.HL);
    else if constexpr (r == 5)
        return lowByte(cpu.HL);
    else if constexpr (r == 6)
        return cpu.bus.read(cpu.HL);
    else
        return highByte(cpu.AF);
}

template <unsigned r> CORE_INLINE void writeOperand(auto& cpu, uint8_t v) {
    static_assert(r < 8);
    if constexpr (r == 0)
        setHighByte(cpu.BC, v);
    else if constexpr (r == 1)
        setLowByte(cpu.BC, v);
    else if constexpr (r == 2)
        setHighByte(cpu.DE, v);
    else if constexpr (r == 3)
        setLowByte(cpu.DE, v);
    else if constexpr (r == 4)
        setHighByte(cpu.HL, v);
    else if constexpr (r == 5)
        setLowByte(cpu.HL, v);
    else if constexpr (r == 6)
        cpu.bus.write(cpu.HL, v);
    else
        setHighByte(cpu.AF, v);
}
