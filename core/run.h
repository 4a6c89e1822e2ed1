// The definitions of the core's templates of core/cpu.h, for the files that instantiate them for a
// bus (made by pelmo_core_instances, core/CMakeLists.txt). The loop is slow to compile: no other
// file includes this header.
//
// The step and the frame loop are both the instruction loop of core/decode_main.h with every
// decoder and the bus's hooks forced inline, so that a frame runs as one loop over the registers in
// a private RunningCpu.
//
// Zero-cost steps: DD/FD in front of a plain instruction or of another prefix, ED second bytes
// without an instruction, and the register forms of DD CB charge no T-states, so a loop made only
// of them (DD 18 FD jumps back onto its own prefix) would never use up the budget and the frame
// would never end; chains of them between cheap instructions would make a frame as long as the
// chains. The frame loop therefore also ends the frame once ZERO_COST_STEP_LIMIT of its steps have
// charged nothing. On the real machine no instruction takes less than 4 T-states, so that many
// steps last more than three frames of 71600 T-states there: no real program comes near the bound,
// and the host's work for one frame stays bounded whatever the program.
#pragma once

#include "core/cpu.h"
#include "core/decode_main.h"
#include "core/interrupt.h"

template <class Bus> uint16_t executeOne(CpuState& cpu, Bus& bus) {
    runInstructions<StepMode::One>(cpu, bus, nullptr);
    return cpu.PC;
}

template <class Bus> FrameSteps runSteps(CpuState& cpu, Bus& bus) {
    return runInstructions<StepMode::Frame>(cpu, bus, nullptr);
}

template <class Bus> FrameSteps runCountedSteps(CpuState& cpu, Bus& bus, uint64_t& steps) {
    return runInstructions<StepMode::CountedFrame>(cpu, bus, &steps);
}

template <class Bus> uint16_t runFrame(CpuState& cpu, Bus& bus) {
    if (runSteps(cpu, bus).stopped) return cpu.PC;
    cpu.cycleBudget = cpu.cyclesPerFrame;
    raiseInterrupt(cpu, bus, INT_FRAME);
    return cpu.PC;
}

// Instantiates the templates of core/cpu.h for one bus type, in the file that says it at namespace
// scope: each group is one copy of the instruction loop, so that pelmo_core_instances (see
// core/CMakeLists.txt) puts each in a file of its own and they compile side by side.
//
// A frame on a bus that fetches plainly (core/cpu.h) runs some instructions through the step's
// loop, which the step group instantiates: the frame's files only declare it, so that it is not a
// second loop to compile there.
#define PELMO_INSTANTIATE_CORE_FRAME(Bus)                                                                    \
    extern template FrameSteps runInstructions<StepMode::One, Bus>(CpuState&, Bus&, uint64_t*);              \
    template uint16_t runFrame<Bus>(CpuState&, Bus&);                                                        \
    template FrameSteps runSteps<Bus>(CpuState&, Bus&)
// With the step, which a frame run step by step (the debugger's) needs beside it.
#define PELMO_INSTANTIATE_CORE_STEP(Bus)                                                                     \
    template FrameSteps runInstructions<StepMode::One, Bus>(CpuState&, Bus&, uint64_t*);                     \
    template uint16_t executeOne<Bus>(CpuState&, Bus&);                                                      \
    template void raiseInterrupt<Bus>(CpuState&, Bus&, uint16_t)
#define PELMO_INSTANTIATE_CORE_COUNTED(Bus)                                                                  \
    extern template FrameSteps runInstructions<StepMode::One, Bus>(CpuState&, Bus&, uint64_t*);              \
    template FrameSteps runCountedSteps<Bus>(CpuState&, Bus&, uint64_t&)
