// Buses beyond the plain one: a debugging bus that stops a run at execution breakpoints, and the
// opcode fetches told from other reads.
#include <gtest/gtest.h>

#include "tests/core/debug_bus_test.h"

namespace {

// LD A,1; INC A; INC A; JR -3 (back onto the second INC A), from 0x8000.
constexpr uint16_t START = 0x8000;
CpuState loopProgram() {
    return cpuWithCode(START, {0x3E, 0x01, 0x3C, 0x3C, 0x18, 0xFD});
}

TEST(DebugBus, StopsBeforeABreakpointAndLeavesTheFrameUnfinished) {
    CpuState cpu = loopProgram();
    cpu.IFF = IFF_1 | IFF_IM1;
    DebugBus<flat_ram::RecordingBus> debug{flat_ram::bus};
    debug.breakpoints[START + 3] = true;

    EXPECT_EQ(runFrame(cpu, debug), START + 3);
    EXPECT_TRUE(debug.hit);
    EXPECT_EQ(debug.hitAt, START + 3);
    EXPECT_EQ(cpu.AF >> 8, 2) << "LD A,1 and the first INC A ran, the second did not";
    EXPECT_EQ(cpu.cycleBudget, TEST_T_STATES_PER_FRAME - 7 - 4) << "no refill";
    EXPECT_EQ(cpu.SP, 0xF000) << "no interrupt at a stop";

    // Going on from the breakpoint runs the instruction there; the loop reaches it again.
    debug.hit = false;
    EXPECT_EQ(runFrame(cpu, debug), START + 3);
    EXPECT_TRUE(debug.hit);
    EXPECT_EQ(cpu.AF >> 8, 3) << "INC A at the breakpoint, then JR back onto it";

    // executeOne is a run of one instruction: it never stops.
    debug.hit = false;
    EXPECT_EQ(executeOne(cpu, debug), START + 4);
    EXPECT_FALSE(debug.hit);
}

TEST(DebugBus, PassesEveryAccessThroughUnchanged) {
    CpuState plain = loopProgram();
    runFrame(plain, flat_ram::bus);
    const std::vector<HookCall> plainTrace = flat_ram::trace;

    CpuState debugged = loopProgram();
    DebugBus<flat_ram::RecordingBus> debug{flat_ram::bus};
    runFrame(debugged, debug);
    EXPECT_FALSE(debug.hit);
    EXPECT_EQ(describeCpu(debugged), describeCpu(plain));
    EXPECT_TRUE(flat_ram::trace == plainTrace) << "the traces differ";
}

TEST(OpcodeFetch, OnlyTheOpcodeBytesOfEachInstruction) {
    // LD IX,0x1234; CB-prefixed RLC B; ED-prefixed NEG; DD CB d op (its d and op are not opcode
    // fetches); LD A,n.
    const std::vector<uint8_t> code = {0xDD, 0x21, 0x34, 0x12, 0xCB, 0x00, 0xED,
                                       0x44, 0xDD, 0xCB, 0x01, 0x06, 0x3E, 0x55};
    CpuState cpu = cpuWithCode(START, {});
    OpcodeFetchBus bus;
    std::copy(code.begin(), code.end(), bus.ram.memory.begin() + START);
    for (int i = 0; i < 5; ++i)
        executeOne(cpu, bus);
    EXPECT_EQ(cpu.AF >> 8, 0x55);
    const std::vector<uint16_t> wanted = {START + 0, START + 1, START + 4, START + 5, START + 6,
                                          START + 7, START + 8, START + 9, START + 12};
    EXPECT_EQ(bus.opcodeFetches, wanted);
}

} // namespace
