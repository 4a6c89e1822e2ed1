// Reset, the instruction step, the frame loop's budget rule, HALT, EI/DI and the zero-cost bound.
#include <gtest/gtest.h>

#include <cstring>

#include "core/cpu.h"
#include "tests/core/flat_ram.h"

namespace {

TEST(Reset, PowerOnState) {
    CpuState cpu;
    std::memset(&cpu, 0xA5, sizeof cpu);
    cpu.cyclesPerFrame = 71600;
    flat_ram::clear();
    resetCpu(cpu);
    EXPECT_EQ(describeCpu(cpu), "AF=0000 [........] BC=0000 DE=0000 HL=0000 IX=0000 IY=0000 PC=0000 SP=F000 "
                                "AF'=0000 BC'=0000 DE'=0000 HL'=0000 IFF=00 I=00 budget=71600");
    EXPECT_EQ(cpu.cyclesPerFrame, 71600);
    EXPECT_TRUE(flat_ram::trace.empty()) << describeTrace(flat_ram::trace);
}

TEST(Step, OpcodeFetchIsOneReadAndReturnsThePc) {
    CpuState cpu = cpuWithCode(0x1234, {0x00});
    EXPECT_EQ(executeOne(cpu), 0x1235);
    EXPECT_EQ(flat_ram::trace, std::vector<HookCall>{readOf(0x1234, 0x00)});
    EXPECT_EQ(cpu.cycleBudget, 71600 - 4);
}

TEST(Step, OpcodeFetchAtTopOfMemoryWraps) {
    CpuState cpu = cpuWithCode(0xFFFF, {0x00});
    EXPECT_EQ(executeOne(cpu), 0x0000);
    EXPECT_EQ(flat_ram::trace, std::vector<HookCall>{readOf(0xFFFF, 0x00)});
}

TEST(Frame, RunsUntilTheBudgetIsNegativeThenSetsItAfresh) {
    CpuState cpu = freshCpu(); // memory of NOPs
    cpu.cycleBudget = 100;
    EXPECT_EQ(runFrame(cpu), 26);
    EXPECT_EQ(cpu.PC, 26) << "25 NOPs bring the budget to 0, the 26th to -4";
    EXPECT_EQ(cpu.cycleBudget, 71600) << "the overshoot is not carried into the next frame";
}

TEST(Frame, BudgetOfZeroRunsOneMoreInstruction) {
    CpuState cpu = freshCpu();
    cpu.cycleBudget = 0;
    runFrame(cpu);
    EXPECT_EQ(cpu.PC, 1);
}

TEST(Frame, FullFrameOfNopsRunsOnePastTheBudget) {
    CpuState cpu = freshCpu();
    runFrame(cpu);
    EXPECT_EQ(cpu.PC, 71600 / 4 + 1);
}

TEST(Frame, InterruptIsOfferedAfterTheLastInstruction) {
    CpuState cpu = cpuWithCode(0x8000, {0xFB}); // EI as the frame's only instruction
    cpu.cycleBudget = 0;
    cpu.IFF = IFF_IM1;
    runFrame(cpu);
    EXPECT_EQ(cpu.PC, 0x0038);
    EXPECT_EQ(cpu.IFF, IFF_IM1 | IFF_2);
    EXPECT_EQ(flat_ram::memory[0xEFFF], 0x80);
    EXPECT_EQ(flat_ram::memory[0xEFFE], 0x01);
}

TEST(Frame, EiAndDiChangeOnlyIff1) {
    struct Case {
        uint8_t opcode, iffBefore, iffAfter;
    };
    const Case cases[] = {{0xFB, 0x00, 0x01}, {0xFB, 0xFE, 0xFF}, {0xFB, 0x01, 0x01},
                          {0xF3, 0xFF, 0xFE}, {0xF3, 0x01, 0x00}, {0xF3, 0x46, 0x46}};
    for (const Case& k : cases) {
        CpuState cpu = cpuWithCode(0x8000, {k.opcode});
        cpu.IFF = k.iffBefore;
        cpu.AF = 0x12FF;
        EXPECT_EQ(stepCost(cpu), 4);
        EXPECT_EQ(cpu.IFF, k.iffAfter)
            << std::hex << "opcode " << int(k.opcode) << " IFF " << int(k.iffBefore);
        EXPECT_EQ(cpu.AF, 0x12FF);
        EXPECT_EQ(cpu.PC, 0x8001);
    }
}

TEST(Halt, EndsTheFrameAndTheInterruptResumesAfterIt) {
    CpuState cpu = cpuWithCode(0x4000, {0x76});
    cpu.IFF = IFF_1 | IFF_IM1;
    cpu.SP = 0x8000;
    cpu.cycleBudget = 1000;
    // Stop the frame at the HALT and look before the interrupt: one step only.
    executeOne(cpu);
    EXPECT_EQ(cpu.PC, 0x4000);
    EXPECT_TRUE(cpu.IFF & IFF_HALT);
    EXPECT_LT(cpu.cycleBudget, 0) << "the rest of the budget is given up";

    cpu = cpuWithCode(0x4000, {0x76});
    cpu.IFF = IFF_1 | IFF_IM1;
    cpu.SP = 0x8000;
    cpu.cycleBudget = 1000;
    runFrame(cpu);
    EXPECT_EQ(flat_ram::trace,
              (std::vector<HookCall>{readOf(0x4000, 0x76), writeOf(0x7FFF, 0x40), writeOf(0x7FFE, 0x01)}))
        << describeTrace(flat_ram::trace);
    EXPECT_EQ(cpu.PC, 0x0038);
    EXPECT_EQ(cpu.IFF, IFF_IM1 | IFF_2) << "halt cleared";
    EXPECT_EQ(cpu.cycleBudget, 71600);
}

TEST(Halt, WithInterruptsOffEveryFrameRunsTheHaltOnce) {
    CpuState cpu = cpuWithCode(0x4000, {0x76});
    for (int frame = 0; frame < 3; ++frame) {
        flat_ram::clearTrace();
        runFrame(cpu);
        EXPECT_EQ(flat_ram::trace, std::vector<HookCall>{readOf(0x4000, 0x76)}) << "frame " << frame;
        EXPECT_EQ(cpu.PC, 0x4000);
        EXPECT_EQ(cpu.IFF, IFF_HALT);
        EXPECT_EQ(cpu.cycleBudget, 71600);
    }
}

// Memory full of ED bytes is a chain of zero-cost steps that never ends by itself.
TEST(Frame, ZeroCostChainEndsTheFrame) {
    CpuState cpu = freshCpu();
    flat_ram::memory.fill(0xED);
    cpu.IFF = IFF_1 | IFF_IM1;
    cpu.cycleBudget = 1000;
    runFrame(cpu);
    EXPECT_EQ(cpu.cycleBudget, 71600);
    EXPECT_EQ(cpu.PC, 0x0038) << "the frame interrupt is still delivered";
    // Each step reads two ED bytes; the last two writes are the pushed return address.
    ASSERT_EQ(flat_ram::trace.size(), 2u * ZERO_COST_STEP_LIMIT + 2);
    EXPECT_EQ(flat_ram::trace.back().kind, HookKind::Write);
}

// 30000 zero-cost ED 00 steps and a JP back, over and over: more zero-cost steps in the frame than
// the bound, but never that many in a row, so only the budget ends the frame (11 JPs of 10 T-states
// take 100 to -10).
TEST(Frame, CostedStepRestartsTheZeroCostCount) {
    CpuState cpu = freshCpu();
    constexpr int pairs = 30000;
    for (int i = 0; i < pairs; ++i) flat_ram::load(static_cast<uint16_t>(2 * i), {0xED, 0x00});
    flat_ram::load(2 * pairs, {0xC3, 0x00, 0x00});
    cpu.cycleBudget = 100;
    runFrame(cpu);
    EXPECT_EQ(cpu.PC, 0x0000);
    EXPECT_EQ(flat_ram::trace.size(), 11u * (2 * pairs + 3));
}

} // namespace
