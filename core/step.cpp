// The instruction step and the frame loop, both the instruction loop of core/decode_main.h with
// every decoder forced inline, so that a frame runs as one loop over the registers in a private
// RunningCpu.
//
// Zero-cost steps: DD/FD in front of a plain instruction or of another prefix, ED second bytes
// without an instruction, and the register forms of DD CB charge no T-states, so a loop made only
// of them (DD 18 FD jumps back onto its own prefix) would never use up the budget and the frame
// would never end; chains of them between cheap instructions would make a frame as long as the
// chains. The frame loop therefore also ends the frame once ZERO_COST_STEP_LIMIT of its steps have
// charged nothing. On the real machine no instruction takes less than 4 T-states, so that many
// steps last more than three frames of 71600 T-states there: no real program comes near the bound,
// and the host's work for one frame stays bounded whatever the program.
#include "core/cpu.h"
#include "core/decode_main.h"
#include "core/running_cpu.h"

uint16_t executeOne(CpuState& cpu) {
    runInstructions<StepMode::One>(cpu, nullptr);
    return cpu.PC;
}

FrameSteps runSteps(CpuState& cpu) {
    return runInstructions<StepMode::Frame>(cpu, nullptr);
}

FrameSteps runCountedSteps(CpuState& cpu, uint64_t& steps) {
    return runInstructions<StepMode::CountedFrame>(cpu, &steps);
}

uint16_t runFrame(CpuState& cpu) {
    runSteps(cpu);
    cpu.cycleBudget = cpu.cyclesPerFrame;
    raiseInterrupt(cpu, INT_FRAME);
    return cpu.PC;
}
