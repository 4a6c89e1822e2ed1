// Operand fetches, word accesses and the stack, all through the memory hooks one byte at a time,
// low byte first for words. Addresses wrap modulo 65536 by the 16-bit arithmetic.
// They work on the decoders' RunningCpu and on anything else with registers and a `bus`.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/cpu.h"
#include "core/force_inline.h"

// While a frame runs where the bus's memory is plain (RunningCpu::plainFetches, from the bus's
// fetchesPlainly), every byte of the instruction, opcodes and operands alike, is its plainByte.
template <class Cpu>
concept FetchingPlainly = std::remove_cvref_t<Cpu>::plainFetches;

// An opcode byte: the first byte of an instruction, and the byte after a CB, DD, ED or FD prefix
// (the processor's opcode fetch cycles). A bus that wants to tell them from other reads gives a
// fetchOpcode of its own; any other bus reads them as every other byte.
CORE_INLINE uint8_t fetchOpcode(auto& cpu) {
    if constexpr (FetchingPlainly<decltype(cpu)>)
        return cpu.bus.plainByte(cpu.PC++);
    else if constexpr (requires { cpu.bus.fetchOpcode(cpu.PC); })
        return cpu.bus.fetchOpcode(cpu.PC++);
    else
        return cpu.bus.read(cpu.PC++);
}

CORE_INLINE uint8_t fetchByte(auto& cpu) {
    if constexpr (FetchingPlainly<decltype(cpu)>)
        return cpu.bus.plainByte(cpu.PC++);
    else
        return cpu.bus.read(cpu.PC++);
}

CORE_INLINE uint16_t fetchWord(auto& cpu) {
    const uint8_t low = fetchByte(cpu);
    const uint8_t high = fetchByte(cpu);
    return static_cast<uint16_t>(high << 8 | low);
}

CORE_INLINE uint16_t readWord(auto& cpu, uint16_t address) {
    const uint8_t low = cpu.bus.read(address);
    const uint8_t high = cpu.bus.read(static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(high << 8 | low);
}

CORE_INLINE void writeWord(auto& cpu, uint16_t address, uint16_t v) {
    cpu.bus.write(address, static_cast<uint8_t>(v));
    cpu.bus.write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(v >> 8));
}

// High byte first, at SP - 1; then the low byte at SP - 2.
CORE_INLINE void pushWord(auto& cpu, uint16_t v) {
    cpu.bus.write(--cpu.SP, static_cast<uint8_t>(v >> 8));
    cpu.bus.write(--cpu.SP, static_cast<uint8_t>(v));
}

CORE_INLINE uint16_t popWord(auto& cpu) {
    const uint8_t low = cpu.bus.read(cpu.SP++);
    const uint8_t high = cpu.bus.read(cpu.SP++);
    return static_cast<uint16_t>(high << 8 | low);
}

// EX (SP),HL and its indexed forms: low byte read then written, then the high byte.
CORE_INLINE uint16_t exchangeWithStackTop(auto& cpu, uint16_t v) {
    const uint16_t upper = static_cast<uint16_t>(cpu.SP + 1);
    const uint8_t low = cpu.bus.read(cpu.SP);
    cpu.bus.write(cpu.SP, static_cast<uint8_t>(v));
    const uint8_t high = cpu.bus.read(upper);
    cpu.bus.write(upper, static_cast<uint8_t>(v >> 8));
    return static_cast<uint16_t>(high << 8 | low);
}

// The operand address index + d of the DD and FD forms; the displacement is the byte at PC.
CORE_INLINE uint16_t indexedAddress(auto& cpu, uint16_t index) {
    return static_cast<uint16_t>(index + static_cast<int8_t>(fetchByte(cpu)));
}
