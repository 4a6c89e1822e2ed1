// Power-on reset, the frame loop and interrupt acceptance.
#include "core/cpu.h"
#include "core/access.h"

// Zero-cost steps: DD/FD in front of a plain instruction or of another prefix, ED second bytes
// without an instruction, and the register forms of DD CB charge no T-states, so a loop made only of
// them (DD 18 FD jumps back onto its own prefix) would never use up the budget and the frame would
// never end. runFrame therefore also ends the frame after ZERO_COST_STEP_LIMIT such steps in a row.
// On the real machine no instruction takes less than 4 T-states, so a chain that long lasts more than
// three frames of 71600 T-states there: no program can count on running it without a frame interrupt.
// Any step that costs something starts the count afresh, so ordinary code never comes near the bound.

void resetCpu(CpuState& cpu) {
    cpu.AF = cpu.BC = cpu.DE = cpu.HL = 0;
    cpu.IX = cpu.IY = cpu.PC = 0;
    cpu.SP = 0xF000;
    cpu.AF2 = cpu.BC2 = cpu.DE2 = cpu.HL2 = 0;
    cpu.IFF = 0;
    cpu.I = 0;
    cpu.cycleBudget = cpu.cyclesPerFrame;
}

uint16_t runFrame(CpuState& cpu) {
    int32_t zeroCostSteps = 0;
    while (cpu.cycleBudget >= 0) {
        const int32_t before = cpu.cycleBudget;
        executeOne(cpu);
        if (cpu.cycleBudget != before)
            zeroCostSteps = 0;
        else if (++zeroCostSteps == ZERO_COST_STEP_LIMIT)
            break;
    }
    cpu.cycleBudget = cpu.cyclesPerFrame;
    raiseInterrupt(cpu, INT_FRAME);
    return cpu.PC;
}

void raiseInterrupt(CpuState& cpu, uint16_t request) {
    if (!(cpu.IFF & IFF_1) && request != INT_NMI) return;
    cpu.IFF = static_cast<uint8_t>((cpu.IFF & 0x9E) | (cpu.IFF & IFF_1) << 6);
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
