// The ED-prefixed instructions: I/O through C, 16-bit ADC/SBC and memory loads, NEG, the returns
// from interrupts, the interrupt modes, A <-> I, RRD/RLD, the block instructions and the trap.
//
// Second-byte values without an instruction are two-byte no-operations costing nothing. The
// repeating block instructions run their repetitions here against the frame budget; when the
// budget runs out first they leave PC on their own 0xED prefix, and the next step starts them
// again with the registers as they now stand.
//
// The instruction loop enters executeED with PC on the byte after the prefix; it fetches its own
// opcode, charges CyclesED and runs one whole instruction, forced inline into the loop.
#pragma once

#include "core/access.h"
#include "core/registers.h"
#include "core/running_cpu.h"
#include "core/tables.h"

namespace ed_decoder {

CORE_INLINE uint8_t carry(const auto& cpu) {
    return regF(cpu) & FLAG_C;
}

// IN r,(C) and IN (C): the port is C with a zero high byte; the carry survives.
CORE_INLINE uint8_t inputC(auto& cpu) {
    const uint8_t value = cpu.bus.in(lowByte(cpu.BC));
    setF(cpu, PZSTable[value] | carry(cpu));
    return value;
}

CORE_INLINE void outputC(const auto& cpu, uint8_t value) {
    cpu.bus.out(lowByte(cpu.BC), value);
}

CORE_INLINE void adcHL(auto& cpu, uint16_t operand) {
    const unsigned hl = cpu.HL;
    const unsigned sum = hl + operand + carry(cpu);
    const uint16_t result = static_cast<uint16_t>(sum);
    const unsigned f = (sum > 0xFFFF ? FLAG_C : 0) |
                       ((~(hl ^ operand) & (hl ^ result) & 0x8000) ? FLAG_PV : 0) |
                       (((hl ^ operand ^ result) & 0x1000) ? FLAG_H : 0) | (result == 0 ? FLAG_Z : 0) |
                       ((result & 0x8000) ? FLAG_S : 0);
    cpu.HL = result;
    setF(cpu, f);
}

CORE_INLINE void sbcHL(auto& cpu, uint16_t operand) {
    const int hl = cpu.HL;
    const int difference = hl - operand - carry(cpu);
    const uint16_t result = static_cast<uint16_t>(difference);
    const unsigned f = FLAG_N | (difference < 0 ? FLAG_C : 0) |
                       (((hl ^ operand) & (hl ^ result) & 0x8000) ? FLAG_PV : 0) |
                       (((hl ^ operand ^ result) & 0x1000) ? FLAG_H : 0) | (result == 0 ? FLAG_Z : 0) |
                       ((result & 0x8000) ? FLAG_S : 0);
    cpu.HL = result;
    setF(cpu, f);
}

// LD A,I and LD A,R report IFF_1 in PV (this core's IFF_2 is only the acceptance copy).
CORE_INLINE void loadAFromSpecial(auto& cpu, uint8_t value) {
    setA(cpu, value);
    setF(cpu, carry(cpu) | ((cpu.IFF & IFF_1) ? FLAG_PV : 0) | ZSTable[value]);
}

// LDI, LDD and their repeats keep S, Z, bits 5 and 3 and C; H and N are cleared, PV tells BC != 0.
constexpr uint8_t FLAGS_KEPT_BY_TRANSFER = FLAG_S | FLAG_Z | FLAGS_BITS_5_3 | FLAG_C;

// One LDI/LDD transfer; the caller sets the flags.
CORE_INLINE void transfer(auto& cpu, int step) {
    const uint8_t value = cpu.bus.read(cpu.HL);
    cpu.HL = static_cast<uint16_t>(cpu.HL + step);
    cpu.bus.write(cpu.DE, value);
    cpu.DE = static_cast<uint16_t>(cpu.DE + step);
    --cpu.BC;
}

// One CPI/CPD comparison; sets the flags and returns the 8-bit difference.
CORE_INLINE uint8_t compare(auto& cpu, int step) {
    const uint8_t a = regA(cpu);
    const uint8_t m = cpu.bus.read(cpu.HL);
    cpu.HL = static_cast<uint16_t>(cpu.HL + step);
    const uint8_t d = static_cast<uint8_t>(a - m);
    --cpu.BC;
    setF(cpu, carry(cpu) | FLAG_N | ZSTable[d] | (((a ^ m ^ d) & FLAG_H) ? FLAG_H : 0) |
                  (cpu.BC != 0 ? FLAG_PV : 0));
    return d;
}

// One INI/IND transfer: the port first, then the memory write at the old HL.
CORE_INLINE void inputBlock(auto& cpu, int step) {
    const uint8_t value = cpu.bus.in(lowByte(cpu.BC));
    cpu.bus.write(cpu.HL, value);
    cpu.HL = static_cast<uint16_t>(cpu.HL + step);
    setHighByte(cpu.BC, static_cast<uint8_t>(highByte(cpu.BC) - 1));
}

// One OUTI/OUTD transfer: the memory read first, then the port.
CORE_INLINE void outputBlock(auto& cpu, int step) {
    const uint8_t value = cpu.bus.read(cpu.HL);
    cpu.HL = static_cast<uint16_t>(cpu.HL + step);
    cpu.bus.out(lowByte(cpu.BC), value);
    setHighByte(cpu.BC, static_cast<uint8_t>(highByte(cpu.BC) - 1));
}

CORE_INLINE uint8_t blockIOFlags(const auto& cpu) {
    return FLAG_N | (highByte(cpu.BC) == 0 ? FLAG_Z : 0);
}

// Each repetition costs 21; a finished instruction gets 5 back so its last repetition costs 16.
// An unfinished one (stopped only by the budget) goes back onto its prefix.
CORE_INLINE bool finishRepeat(auto& cpu, bool unfinished) {
    if (unfinished)
        cpu.PC = static_cast<uint16_t>(cpu.PC - 2);
    else
        cpu.cycleBudget += 5;
    return unfinished;
}

CORE_INLINE void repeatTransfer(auto& cpu, int step) {
    do {
        transfer(cpu, step);
        cpu.cycleBudget -= 21;
    } while (cpu.BC != 0 && cpu.cycleBudget > 0);
    const bool unfinished = finishRepeat(cpu, cpu.BC != 0);
    setF(cpu, (regF(cpu) & FLAGS_KEPT_BY_TRANSFER) | (unfinished ? FLAG_PV : 0));
}

CORE_INLINE void repeatCompare(auto& cpu, int step) {
    uint8_t d;
    do {
        d = compare(cpu, step);
        cpu.cycleBudget -= 21;
    } while (cpu.BC != 0 && d != 0 && cpu.cycleBudget > 0);
    finishRepeat(cpu, cpu.BC != 0 && d != 0);
}

CORE_INLINE void repeatInput(auto& cpu, int step) {
    do {
        inputBlock(cpu, step);
        cpu.cycleBudget -= 21;
    } while (highByte(cpu.BC) != 0 && cpu.cycleBudget > 0);
    finishRepeat(cpu, highByte(cpu.BC) != 0);
    setF(cpu, blockIOFlags(cpu));
}

CORE_INLINE void repeatOutput(auto& cpu, int step) {
    do {
        outputBlock(cpu, step);
        cpu.cycleBudget -= 21;
    } while (highByte(cpu.BC) != 0 && cpu.cycleBudget > 0);
    finishRepeat(cpu, highByte(cpu.BC) != 0);
    setF(cpu, blockIOFlags(cpu));
}

} // namespace ed_decoder

CORE_INLINE void executeED(auto& cpu) {
    using namespace ed_decoder;
    const uint8_t opcode = fetchOpcode(cpu);
    cpu.cycleBudget -= CyclesED[opcode];

    switch (opcode) {
    // IN r,(C): for IN C,(C) the port is the C from before the read.
    case 0x40: setHighByte(cpu.BC, inputC(cpu)); break;
    case 0x48: setLowByte(cpu.BC, inputC(cpu)); break;
    case 0x50: setHighByte(cpu.DE, inputC(cpu)); break;
    case 0x58: setLowByte(cpu.DE, inputC(cpu)); break;
    case 0x60: setHighByte(cpu.HL, inputC(cpu)); break;
    case 0x68: setLowByte(cpu.HL, inputC(cpu)); break;
    case 0x70: inputC(cpu); break;
    case 0x78: setA(cpu, inputC(cpu)); break;

    case 0x41: outputC(cpu, highByte(cpu.BC)); break;
    case 0x49: outputC(cpu, lowByte(cpu.BC)); break;
    case 0x51: outputC(cpu, highByte(cpu.DE)); break;
    case 0x59: outputC(cpu, lowByte(cpu.DE)); break;
    case 0x61: outputC(cpu, highByte(cpu.HL)); break;
    case 0x69: outputC(cpu, lowByte(cpu.HL)); break;
    case 0x79: outputC(cpu, regA(cpu)); break;

    case 0x42: sbcHL(cpu, cpu.BC); break;
    case 0x52: sbcHL(cpu, cpu.DE); break;
    case 0x62: sbcHL(cpu, cpu.HL); break;
    case 0x72: sbcHL(cpu, cpu.SP); break;
    case 0x4A: adcHL(cpu, cpu.BC); break;
    case 0x5A: adcHL(cpu, cpu.DE); break;
    case 0x6A: adcHL(cpu, cpu.HL); break;
    case 0x7A: adcHL(cpu, cpu.SP); break;

    case 0x43: writeWord(cpu, fetchWord(cpu), cpu.BC); break;
    case 0x53: writeWord(cpu, fetchWord(cpu), cpu.DE); break;
    case 0x63: writeWord(cpu, fetchWord(cpu), cpu.HL); break;
    case 0x73: writeWord(cpu, fetchWord(cpu), cpu.SP); break;
    case 0x4B: cpu.BC = readWord(cpu, fetchWord(cpu)); break;
    case 0x5B: cpu.DE = readWord(cpu, fetchWord(cpu)); break;
    case 0x6B: cpu.HL = readWord(cpu, fetchWord(cpu)); break;
    case 0x7B: cpu.SP = readWord(cpu, fetchWord(cpu)); break;

    case 0x44: { // NEG
        const uint8_t v = regA(cpu);
        const uint8_t a = static_cast<uint8_t>(0 - v);
        setA(cpu, a);
        setF(cpu, FLAG_N | ZSTable[a] | (v != 0 ? FLAG_C : 0) | (v == 0x80 ? FLAG_PV : 0) |
                      (((v ^ a) & FLAG_H) ? FLAG_H : 0));
        break;
    }
    case 0x45: // RETN
        cpu.IFF = static_cast<uint8_t>((cpu.IFF & ~IFF_1) | ((cpu.IFF & IFF_2) ? IFF_1 : 0));
        cpu.PC = popWord(cpu);
        break;
    case 0x4D: cpu.PC = popWord(cpu); break; // RETI
    case 0x46: cpu.IFF = static_cast<uint8_t>(cpu.IFF & ~(IFF_IM1 | IFF_IM2)); break;
    case 0x56: cpu.IFF = static_cast<uint8_t>((cpu.IFF & ~IFF_IM2) | IFF_IM1); break;
    case 0x5E: cpu.IFF = static_cast<uint8_t>((cpu.IFF & ~IFF_IM1) | IFF_IM2); break;
    case 0x47: cpu.I = regA(cpu); break;
    case 0x57: loadAFromSpecial(cpu, cpu.I); break;
    case 0x4F: break; // LD R,A: there is no refresh register to receive A
    case 0x5F:        // LD A,R: the spent budget climbs like a refresh counter would
        loadAFromSpecial(cpu, static_cast<uint8_t>(0u - static_cast<uint32_t>(cpu.cycleBudget)));
        break;
    case 0x67: { // RRD
        uint8_t a = regA(cpu);
        const uint8_t m = cpu.bus.read(cpu.HL);
        cpu.bus.write(cpu.HL, static_cast<uint8_t>((a << 4) | (m >> 4)));
        a = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
        setA(cpu, a);
        setF(cpu, PZSTable[a] | carry(cpu));
        break;
    }
    case 0x6F: { // RLD
        uint8_t a = regA(cpu);
        const uint8_t m = cpu.bus.read(cpu.HL);
        cpu.bus.write(cpu.HL, static_cast<uint8_t>((m << 4) | (a & 0x0F)));
        a = static_cast<uint8_t>((a & 0xF0) | (m >> 4));
        setA(cpu, a);
        setF(cpu, PZSTable[a] | carry(cpu));
        break;
    }

    case 0xA0:
        transfer(cpu, 1);
        setF(cpu, (regF(cpu) & FLAGS_KEPT_BY_TRANSFER) | (cpu.BC != 0 ? FLAG_PV : 0));
        break;
    case 0xA8:
        transfer(cpu, -1);
        setF(cpu, (regF(cpu) & FLAGS_KEPT_BY_TRANSFER) | (cpu.BC != 0 ? FLAG_PV : 0));
        break;
    case 0xA1: compare(cpu, 1); break;
    case 0xA9: compare(cpu, -1); break;
    case 0xA2:
        inputBlock(cpu, 1);
        setF(cpu, blockIOFlags(cpu));
        break;
    case 0xAA:
        inputBlock(cpu, -1);
        setF(cpu, blockIOFlags(cpu));
        break;
    case 0xA3:
        outputBlock(cpu, 1);
        setF(cpu, blockIOFlags(cpu));
        break;
    case 0xAB:
        outputBlock(cpu, -1);
        setF(cpu, blockIOFlags(cpu));
        break;

    case 0xB0: repeatTransfer(cpu, 1); break;
    case 0xB8: repeatTransfer(cpu, -1); break;
    case 0xB1: repeatCompare(cpu, 1); break;
    case 0xB9: repeatCompare(cpu, -1); break;
    case 0xB2: repeatInput(cpu, 1); break;
    case 0xBA: repeatInput(cpu, -1); break;
    case 0xB3: repeatOutput(cpu, 1); break;
    case 0xBB: repeatOutput(cpu, -1); break;

    // A second 0xED is fetched again by the next step as a prefix of its own.
    case 0xED: cpu.PC = static_cast<uint16_t>(cpu.PC - 1); break;
    case 0xFE: callTrapHook(cpu); break;

    // Everything else is a two-byte no-operation.
    default: break;
    }
}
