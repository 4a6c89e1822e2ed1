// Step over, step out and run to, driven by the real core on a flat RAM, one instruction at a
// time as the machine will drive them.
#include <gtest/gtest.h>

#include "debug/stepping.h"
#include "tests/debug/flat_memory.h"

namespace {

// main:    8000 CALL 8010       routine: 8010 PUSH BC
//          8003 RST 08h                  8011 CALL 8020
//          8004 DB 0x55                  8014 POP BC
//          8005 LD BC,2                  8015 RET
//          8008 LDIR                inner: 8020 RET
//          800A HALT
// RST 08h: 0008 EX (SP),HL; INC HL; EX (SP),HL; RET  -- returns past the byte after the RST
CpuState program() {
    CpuState cpu = freshCpu();
    flat_ram::load(0x8000, {0xCD, 0x10, 0x80, 0xCF, 0x55, 0x01, 0x02, 0x00, 0xED, 0xB0, 0x76});
    flat_ram::load(0x8010, {0xC5, 0xCD, 0x20, 0x80, 0xC1, 0xC9});
    flat_ram::load(0x8020, {0xC9});
    flat_ram::load(0x0008, {0xE3, 0x23, 0xE3, 0xC9});
    cpu.PC = 0x8000;
    cpu.SP = 0xF000;
    cpu.HL = 0x9000, cpu.DE = 0xA000;
    return cpu;
}

// Runs instructions until the condition is reached; returns the number run (or 0 past a bound).
int runUntil(CpuState& cpu, const StopCondition& stop) {
    for (int steps = 1; steps < 1000; ++steps) {
        const Instruction executed = disassemble(cpu.PC, flatMemory);
        const uint16_t spBefore = cpu.SP;
        executeOne(cpu, flat_ram::bus);
        if (stopReached(stop, cpu, executed, spBefore)) return steps;
    }
    return 0;
}

TEST(Stepping, StepOverRunsCallsRestartsAndRepeatsToTheirEnd) {
    CpuState cpu = program();
    EXPECT_EQ(runUntil(cpu, stepOverCondition(cpu, flatMemory)), 6); // CALL, PUSH, CALL, RET, POP, RET
    EXPECT_EQ(cpu.PC, 0x8003);

    EXPECT_EQ(runUntil(cpu, stepOverCondition(cpu, flatMemory)), 5); // RST, EX, INC, EX, RET
    EXPECT_EQ(cpu.PC, 0x8005);                                       // past the inline byte, not on it

    EXPECT_EQ(runUntil(cpu, stepOverCondition(cpu, flatMemory)), 1); // LD BC,2
    EXPECT_EQ(cpu.PC, 0x8008);
    EXPECT_EQ(runUntil(cpu, stepOverCondition(cpu, flatMemory)), 1); // LDIR: both rounds in one step
    EXPECT_EQ(cpu.PC, 0x800A);
    EXPECT_EQ(cpu.BC, 0);
}

TEST(Stepping, StepOutStopsAtTheReturnOfTheRoutineItIsIn) {
    CpuState cpu = program();
    executeOne(cpu, flat_ram::bus); // CALL routine
    executeOne(cpu, flat_ram::bus); // PUSH BC: step out must not stop at the POP that takes it off again
    ASSERT_EQ(cpu.PC, 0x8011);
    EXPECT_EQ(runUntil(cpu, stepOutCondition(cpu)), 4); // CALL inner, RET (inner's), POP, RET
    EXPECT_EQ(cpu.PC, 0x8003);
    EXPECT_EQ(cpu.SP, 0xF000);
}

// The stack wraps: a CALL with SP at 0x0000 or 0x0001 pushes to the top of memory, which is deeper
// in the stack, not above where it started.
TEST(Stepping, StackDepthWrapsAroundTheTopOfMemory) {
    for (const uint16_t sp : {0x0000, 0x0001, 0x0002, 0x0100, 0xF000}) {
        CpuState cpu = program();
        cpu.SP = sp;
        EXPECT_EQ(runUntil(cpu, stepOverCondition(cpu, flatMemory)), 6) << "step over with SP " << sp;
        EXPECT_EQ(cpu.PC, 0x8003) << "step over with SP " << sp;
        EXPECT_EQ(cpu.SP, sp);

        // Inside the routine after its PUSH BC: the words at SP are BC and the return address.
        cpu = program();
        cpu.PC = 0x8011;
        cpu.SP = sp;
        flat_ram::memory[sp] = 0x34, flat_ram::memory[static_cast<uint16_t>(sp + 1)] = 0x12;
        flat_ram::memory[static_cast<uint16_t>(sp + 2)] = 0x03;
        flat_ram::memory[static_cast<uint16_t>(sp + 3)] = 0x80;
        EXPECT_EQ(runUntil(cpu, stepOutCondition(cpu)), 4) << "step out with SP " << sp;
        EXPECT_EQ(cpu.PC, 0x8003) << "step out with SP " << sp;
        EXPECT_EQ(cpu.BC, 0x1234);
    }
}

TEST(Stepping, RunToStopsOnTheAddress) {
    CpuState cpu = program();
    EXPECT_EQ(runUntil(cpu, runToCondition(0x8014)), 4); // CALL, PUSH, CALL, RET
    EXPECT_EQ(cpu.PC, 0x8014);
}

} // namespace
