// Interrupt acceptance: the return address pushed through the bus and, in mode 2, the vector read
// through it.
#pragma once

#include "core/access.h"
#include "core/cpu.h"

// Acceptance clears IFF_1 and bit 5 and keeps the rest before IFF_2 takes the old IFF_1.
constexpr uint8_t IFF_KEPT_BY_ACCEPTANCE = static_cast<uint8_t>(~(IFF_1 | 0x20 | IFF_2));

template <class Bus> void raiseInterrupt(CpuState& record, Bus& bus, uint16_t request) {
    if (!(record.IFF & IFF_1) && request != INT_NMI) return;
    // The record's registers with the bus, as the stack and word helpers take them.
    struct {
        CpuState& regs;
        Bus& bus;
        uint16_t& SP;
    } cpu{record, bus, record.SP};
    record.IFF = static_cast<uint8_t>((record.IFF & IFF_KEPT_BY_ACCEPTANCE) | (record.IFF & IFF_1) << 6);
    if (record.IFF & IFF_HALT) {
        record.PC = static_cast<uint16_t>(record.PC + 1);
        record.IFF &= static_cast<uint8_t>(~IFF_HALT);
    }
    pushWord(cpu, record.PC);
    if (request == INT_NMI)
        record.PC = INT_NMI;
    else if (record.IFF & IFF_IM2)
        record.PC = readWord(cpu, static_cast<uint16_t>(record.I << 8 | (request & 0xFF)));
    else if (record.IFF & IFF_IM1)
        record.PC = 0x0038;
    else
        record.PC = request;
}
