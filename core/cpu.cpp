// Power-on reset and interrupt acceptance.
#include "core/cpu.h"
#include "core/access.h"

// Acceptance clears IFF_1 and bit 5 and keeps the rest before IFF_2 takes the old IFF_1.
constexpr uint8_t IFF_KEPT_BY_ACCEPTANCE = static_cast<uint8_t>(~(IFF_1 | 0x20 | IFF_2));

void resetCpu(CpuState& cpu) {
    cpu.AF = cpu.BC = cpu.DE = cpu.HL = 0;
    cpu.IX = cpu.IY = cpu.PC = 0;
    cpu.SP = 0xF000;
    cpu.AF2 = cpu.BC2 = cpu.DE2 = cpu.HL2 = 0;
    cpu.IFF = 0;
    cpu.I = 0;
    cpu.cycleBudget = cpu.cyclesPerFrame;
}

void raiseInterrupt(CpuState& cpu, uint16_t request) {
    if (!(cpu.IFF & IFF_1) && request != INT_NMI) return;
    cpu.IFF = static_cast<uint8_t>((cpu.IFF & IFF_KEPT_BY_ACCEPTANCE) | (cpu.IFF & IFF_1) << 6);
    if (cpu.IFF & IFF_HALT) {
        cpu.PC = static_cast<uint16_t>(cpu.PC + 1);
        cpu.IFF &= static_cast<uint8_t>(~IFF_HALT);
    }
    pushWord(cpu, cpu.PC);
    if (request == INT_NMI)
        cpu.PC = INT_NMI;
    else if (cpu.IFF & IFF_IM2)
        cpu.PC = readWord(static_cast<uint16_t>(cpu.I << 8 | (request & 0xFF)));
    else if (cpu.IFF & IFF_IM1)
        cpu.PC = 0x0038;
    else
        cpu.PC = request;
}
