// Buses beyond the plain one: a debugging bus that stops a run at execution breakpoints, the
// opcode fetches told from other reads, and the jump hook.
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

// The jump hook is asked about JP, CALL, their taken conditional forms and JP (rr), with PC past
// the instruction, and the processor goes where it answers (a CALL still pushes its own return);
// relative jumps, restarts, returns and a condition not met go their own way unasked.
TEST(JumpHook, AskedForAbsoluteAndComputedJumpsOnly) {
    struct Case {
        std::vector<uint8_t> code;
        bool asked;
        uint16_t pc; // the PC the hook is given (past the instruction)
        bool computed;
        const char* what;
    };
    const Case cases[] = {
        {{0xC3, 0x34, 0x12}, true, START + 3, false, "JP nn"},
        {{0xCA, 0x34, 0x12}, true, START + 3, false, "JP Z,nn taken"},
        {{0xC2, 0x34, 0x12}, false, 0, false, "JP NZ,nn not taken"},
        {{0xCD, 0x34, 0x12}, true, START + 3, false, "CALL nn"},
        {{0xCC, 0x34, 0x12}, true, START + 3, false, "CALL Z,nn taken"},
        {{0xDD, 0xC3, 0x34, 0x12}, true, START + 4, false, "DD in front of JP nn"},
        {{0xE9}, true, START + 1, true, "JP (HL)"},
        {{0xDD, 0xE9}, true, START + 2, true, "JP (IX)"},
        {{0xFD, 0xE9}, true, START + 2, true, "JP (IY)"},
        {{0x18, 0x10}, false, 0, false, "JR"},
        {{0x10, 0x10}, false, 0, false, "DJNZ taken"},
        {{0xC9}, false, 0, false, "RET"},
        {{0xFF}, false, 0, false, "RST 38h"},
    };
    for (const Case& c : cases) {
        CpuState cpu = cpuWithCode(START, {});
        cpu.AF = 0x0040; // Z set
        cpu.HL = cpu.IX = cpu.IY = 0x1234;
        cpu.SP = 0xF000;
        cpu.BC = 0x0500;
        JumpBus bus;
        std::copy(c.code.begin(), c.code.end(), bus.ram.memory.begin() + START);
        bus.ram.memory[0xF000] = 0x77; // where RET goes: 0x7777
        bus.ram.memory[0xF001] = 0x77;
        executeOne(cpu, bus);
        ASSERT_EQ(bus.asked.size(), c.asked ? 1u : 0u) << c.what;
        if (!c.asked) {
            EXPECT_NE(cpu.PC, JumpBus::REDIRECTED) << c.what;
            continue;
        }
        EXPECT_EQ(bus.asked[0].pc, c.pc) << c.what;
        EXPECT_EQ(bus.asked[0].target, 0x1234) << c.what;
        EXPECT_EQ(bus.asked[0].computed, c.computed) << c.what;
        EXPECT_EQ(cpu.PC, JumpBus::REDIRECTED) << c.what;
        if (c.code[0] == 0xCD || c.code[0] == 0xCC) {
            EXPECT_EQ(cpu.SP, 0xEFFE) << c.what;
            EXPECT_EQ(bus.ram.memory[0xEFFE] | bus.ram.memory[0xEFFF] << 8, c.pc) << c.what;
        }
    }
}

} // namespace
