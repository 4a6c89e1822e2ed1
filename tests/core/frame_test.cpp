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
    EXPECT_EQ(executeOne(cpu, flat_ram::bus), 0x1235);
    EXPECT_EQ(flat_ram::trace, std::vector<HookCall>{readOf(0x1234, 0x00)});
    EXPECT_EQ(cpu.cycleBudget, 71600 - 4);
}

TEST(Step, OpcodeFetchAtTopOfMemoryWraps) {
    CpuState cpu = cpuWithCode(0xFFFF, {0x00});
    EXPECT_EQ(executeOne(cpu, flat_ram::bus), 0x0000);
    EXPECT_EQ(flat_ram::trace, std::vector<HookCall>{readOf(0xFFFF, 0x00)});
}

TEST(Frame, RunsUntilTheBudgetIsNegativeThenSetsItAfresh) {
    CpuState cpu = freshCpu(); // memory of NOPs
    cpu.cycleBudget = 100;
    EXPECT_EQ(runFrame(cpu, flat_ram::bus), 26);
    EXPECT_EQ(cpu.PC, 26) << "25 NOPs bring the budget to 0, the 26th to -4";
    EXPECT_EQ(cpu.cycleBudget, 71600) << "the overshoot is not carried into the next frame";
}

TEST(Frame, BudgetOfZeroRunsOneMoreInstruction) {
    CpuState cpu = freshCpu();
    cpu.cycleBudget = 0;
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, 1);
}

TEST(Frame, FullFrameOfNopsRunsOnePastTheBudget) {
    CpuState cpu = freshCpu();
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, 71600 / 4 + 1);
}

TEST(Frame, InterruptIsOfferedAfterTheLastInstruction) {
    CpuState cpu = cpuWithCode(0x8000, {0xFB}); // EI as the frame's only instruction
    cpu.cycleBudget = 0;
    cpu.IFF = IFF_IM1;
    runFrame(cpu, flat_ram::bus);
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
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, 0x4000);
    EXPECT_TRUE(cpu.IFF & IFF_HALT);
    EXPECT_LT(cpu.cycleBudget, 0) << "the rest of the budget is given up";

    cpu = cpuWithCode(0x4000, {0x76});
    cpu.IFF = IFF_1 | IFF_IM1;
    cpu.SP = 0x8000;
    cpu.cycleBudget = 1000;
    runFrame(cpu, flat_ram::bus);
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
        runFrame(cpu, flat_ram::bus);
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
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.cycleBudget, 71600);
    EXPECT_EQ(cpu.PC, 0x0038) << "the frame interrupt is still delivered";
    // Each step reads two ED bytes; the last two writes are the pushed return address.
    ASSERT_EQ(flat_ram::trace.size(), 2u * ZERO_COST_STEP_LIMIT + 2);
    EXPECT_EQ(flat_ram::trace.back().kind, HookKind::Write);
}

// Zero-cost chains between cheap instructions: the bound counts every step of the frame that
// charged nothing, not only those in a row, so the frame ends after ZERO_COST_STEP_LIMIT of them
// however often a costed step comes between. Without the bound a frame's budget would allow 7160
// passes of the first program and 5967 of the second.
TEST(Frame, ZeroCostStepsAreBoundedForTheWholeFrame) {
    struct Case {
        const char* name;
        int chain;                   // zero-cost steps per pass
        std::vector<uint8_t> step;   // the bytes of one of them
        std::vector<uint8_t> closer; // the costed jump back to 0000h
    };
    // ED 00 is a two-byte no-operation; each DD before another DD is a step of its own that ends
    // on the next prefix, and the last DD runs the NOP after it at no cost.
    const Case cases[] = {
        {"ED 00 pairs, then JP 0000h", 30000, {0xED, 0x00}, {0xC3, 0x00, 0x00}},
        {"a chain of DD prefixes ended by a NOP, then JR back", 100, {0xDD}, {0x00, 0x18, 0x99}},
    };
    for (const Case& c : cases) {
        CpuState cpu = freshCpu();
        uint16_t at = 0;
        for (int i = 0; i < c.chain; ++i)
            for (uint8_t b : c.step)
                flat_ram::memory[at++] = b;
        for (uint8_t b : c.closer)
            flat_ram::memory[at++] = b;
        // Every zero-cost step reads two bytes, whichever the program; the closer reads its own.
        const size_t closerReads = c.step.size() == 1 ? 2 : c.closer.size();
        const int passes = ZERO_COST_STEP_LIMIT / c.chain, rest = ZERO_COST_STEP_LIMIT % c.chain;
        runFrame(cpu, flat_ram::bus);
        EXPECT_EQ(cpu.PC, rest * c.step.size()) << c.name;
        EXPECT_EQ(flat_ram::trace.size(),
                  static_cast<size_t>(passes) * (2u * c.chain + closerReads) + 2u * rest)
            << c.name;
        EXPECT_EQ(cpu.cycleBudget, 71600) << c.name;
    }
}

} // namespace
