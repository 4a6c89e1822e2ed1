// Power-on reset.
#include "core/cpu.h"

void resetCpu(CpuState& cpu) {
    cpu.AF = cpu.BC = cpu.DE = cpu.HL = 0;
    cpu.IX = cpu.IY = cpu.PC = 0;
    cpu.SP = 0xF000;
    cpu.AF2 = cpu.BC2 = cpu.DE2 = cpu.HL2 = 0;
    cpu.IFF = 0;
    cpu.I = 0;
    // The first frame starts with a full budget, so cyclesPerFrame must already be set.
    cpu.cycleBudget = cpu.cyclesPerFrame;
}
