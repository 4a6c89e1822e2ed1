// Unprefixed jumps, calls, returns, restarts, I/O and the prefix dispatch.
#include <gtest/gtest.h>

#include "core/tables.h"
#include "tests/core/flat_ram.h"
#include "tests/core/step_case.h"

namespace {

// The flag of each condition field (NZ Z NC C PO PE P M) and whether the condition wants it set.
struct Condition {
    const char* name;
    uint8_t flag;
    bool wantsSet;
};
// The order is that of the condition field in the opcodes, so cc serves both as the index here and
// as the bits shifted into the opcode. JR uses only the first four.
const Condition conditions[8] = {{"NZ", FLAG_Z, false}, {"Z", FLAG_Z, true},    {"NC", FLAG_C, false},
                                 {"C", FLAG_C, true},   {"PO", FLAG_PV, false}, {"PE", FLAG_PV, true},
                                 {"P", FLAG_S, false},  {"M", FLAG_S, true}};

// Each condition tried with its flag alone set, and with every other flag set but its own, so a
// condition reading the wrong flag fails one of the two.
struct ConditionalRun {
    unsigned cc;
    bool flagSet;
    uint8_t f() const {
        // For Z the two values are 0x40 and 0xBF.
        return flagSet ? conditions[cc].flag : static_cast<uint8_t>(0xFF & ~conditions[cc].flag);
    }
    // The condition holds when the state of the flag is the one it asks for: NZ wants Z clear, so
    // it holds in the run where flagSet is false.
    bool holds() const { return flagSet == conditions[cc].wantsSet; }
};

// Gives two runs for each of the first count conditions, so 4 yields 8 runs and 8 yields 16. A
// count above 8 would index past the conditions table.
std::vector<ConditionalRun> allConditionalRuns(unsigned count) {
    std::vector<ConditionalRun> runs;
    for (unsigned cc = 0; cc < count; ++cc)
        for (bool set : {false, true})
            runs.push_back({cc, set});
    return runs;
}

TEST(Branches, JumpRelativeConditional) {
    for (const ConditionalRun& run : allConditionalRuns(4)) {
        // The field sits in bits 3 and 4, giving opcodes 0x20, 0x28, 0x30 and 0x38.
        CpuState cpu = cpuWithCode(0x8000, {static_cast<uint8_t>(0x20 | run.cc << 3), 0x10});
        cpu.AF = run.f();
        const int cost = stepCost(cpu);
        const char* name = conditions[run.cc].name;
        // The displacement counts from the next instruction: 0x8000 + 2 + 0x10 is 0x8012.
        EXPECT_EQ(cpu.PC, run.holds() ? 0x8012 : 0x8002) << "JR " << name << " flag set " << run.flagSet;
        EXPECT_EQ(cost, run.holds() ? 12 : 7) << "JR " << name;
        // Not taken, the displacement is stepped over without a read.
        EXPECT_EQ(flat_ram::trace.size(), run.holds() ? 2u : 1u) << "JR " << name;
    }
}

TEST(Branches, JumpAbsoluteConditional) {
    for (const ConditionalRun& run : allConditionalRuns(8)) {
        CpuState cpu = cpuWithCode(0x8000, {static_cast<uint8_t>(0xC2 | run.cc << 3), 0x34, 0x12});
        cpu.AF = run.f();
        // The charge is the same whether or not the jump is taken, unlike JR, CALL and RET.
        EXPECT_EQ(stepCost(cpu), 10) << "JP " << conditions[run.cc].name;
        EXPECT_EQ(cpu.PC, run.holds() ? 0x1234 : 0x8003)
            << "JP " << conditions[run.cc].name << " " << run.flagSet;
        EXPECT_EQ(flat_ram::trace.size(), 3u) << "nn is fetched in any case";
    }
}

TEST(Branches, CallConditional) {
    for (const ConditionalRun& run : allConditionalRuns(8)) {
        CpuState cpu = cpuWithCode(0x8000, {static_cast<uint8_t>(0xC4 | run.cc << 3), 0x34, 0x12});
        cpu.AF = run.f();
        cpu.SP = 0x9000;
        const int cost = stepCost(cpu);
        const char* name = conditions[run.cc].name;
        EXPECT_EQ(cost, run.holds() ? 17 : 10) << "CALL " << name;
        EXPECT_EQ(cpu.PC, run.holds() ? 0x1234 : 0x8003) << "CALL " << name << " " << run.flagSet;
        EXPECT_EQ(cpu.SP, run.holds() ? 0x8FFE : 0x9000) << "CALL " << name;
        if (run.holds()) {
            // Entries 0 to 2 of the trace are the opcode and the two address bytes, so the push
            // starts at 3. It stores 0x8003, the address after the call, high byte first.
            EXPECT_EQ(flat_ram::trace[3], writeOf(0x8FFF, 0x80)) << name;
            EXPECT_EQ(flat_ram::trace[4], writeOf(0x8FFE, 0x03)) << name;
        }
    }
}

TEST(Branches, ReturnConditional) {
    for (const ConditionalRun& run : allConditionalRuns(8)) {
        CpuState cpu = cpuWithCode(0x8000, {static_cast<uint8_t>(0xC0 | run.cc << 3)});
        // Placed after cpuWithCode, which clears memory. The low byte of the return address is at
        // the lower address, so the two bytes pop as 0x1234.
        flat_ram::load(0x9000, {0x34, 0x12});
        cpu.AF = run.f();
        cpu.SP = 0x9000;
        const int cost = stepCost(cpu);
        const char* name = conditions[run.cc].name;
        EXPECT_EQ(cost, run.holds() ? 11 : 5) << "RET " << name;
        EXPECT_EQ(cpu.PC, run.holds() ? 0x1234 : 0x8001) << "RET " << name << " " << run.flagSet;
        EXPECT_EQ(cpu.SP, run.holds() ? 0x9002 : 0x9000) << "RET " << name;
        // A taken return reads the opcode and two stack bytes; one not taken must leave the stack
        // unread.
        EXPECT_EQ(flat_ram::trace.size(), run.holds() ? 3u : 1u) << "RET " << name;
    }
}

TEST(Branches, UnconditionalAndCounted) {
    // The last number before the memory lists is the distance from 0x8000 to the final PC: JR with
    // 0x7F lands 2 + 127 = 0x81 further on, and 0xFE is -2, which cancels the instruction's own
    // length. Where a second memory list follows, as for CALL, it gives the bytes expected after
    // the step.
    const StepCase cases[] = {
        {"JR forward", {0x18, 0x7F}, {}, {}, 12, 0x81},
        {"JR onto itself", {0x18, 0xFE}, {}, {}, 12, 0},
        {"JP nn", {0xC3, 0x02, 0x80}, {}, {}, 10, 2},
        {"JP (HL) keeps flags", {0xE9}, {.AF = 0x00FF, .HL = 0x8010}, {.AF = 0x00FF, .HL = 0x8010}, 4, 0x10},
        {"DJNZ B=1 falls through", {0x10, 0x10}, {.BC = 0x0100}, {.BC = 0x0000}, 8, 2},
        {"DJNZ B=0 wraps and jumps", {0x10, 0x10}, {.BC = 0x0000}, {.BC = 0xFF00}, 8, 0x12},
        {"DJNZ B=2 jumps keeps C and F",
         {0x10, 0x10},
         {.AF = 0x00FF, .BC = 0x0233},
         {.AF = 0x00FF, .BC = 0x0133},
         8,
         0x12},
        {"CALL nn",
         {0xCD, 0x10, 0x80},
         {.SP = 0x9000},
         {.SP = 0x8FFE},
         17,
         0x10,
         {},
         {{0x8FFF, 0x80}, {0x8FFE, 0x03}}},
        {"RET", {0xC9}, {.SP = 0x9000}, {.SP = 0x9002}, 10, 0x10, {{0x9000, 0x10}, {0x9001, 0x80}}},
    };
    for (const StepCase& k : cases)
        EXPECT_TRUE(stepMatches(k));
}

TEST(Branches, AddressesWrap) {
    struct Case {
        const char* name;
        uint16_t at;
        std::vector<uint8_t> code;
        uint16_t wantPc;
    };
    // Targets are taken modulo 65536: 0x0010 + 2 - 128 is -0x6E, which becomes 0xFF92. In the DJNZ
    // row B starts at 0 after the reset, wraps to 0xFF and so the jump is taken.
    const Case cases[] = {
        {"JR -128 at 0x0010", 0x0010, {0x18, 0x80}, 0xFF92},
        {"JR +2 at 0xFFFE", 0xFFFE, {0x18, 0x02}, 0x0002},
        {"JR Z taken", 0x1000, {0x28, 0xFB}, 0x0FFD},
        {"DJNZ backwards", 0x0000, {0x10, 0xFC}, 0xFFFE},
    };
    for (const Case& k : cases) {
        CpuState cpu = freshCpu();
        for (size_t i = 0; i < k.code.size(); ++i)
            flat_ram::memory[static_cast<uint16_t>(k.at + i)] = k.code[i];
        cpu.PC = k.at;
        // Needed for the JR Z row to jump; the other instructions in the table do not look at the
        // flags.
        cpu.AF = FLAG_Z;
        executeOne(cpu, flat_ram::bus);
        EXPECT_EQ(cpu.PC, k.wantPc) << k.name;
    }
}

TEST(Branches, CallAtTopOfMemoryPushesWrappedReturnAddress) {
    CpuState cpu = freshCpu();
    // The three bytes fill 0xFFFD to 0xFFFF, so the return address wraps to 0x0000 and both pushed
    // bytes are zero.
    flat_ram::load(0xFFFD, {0xCD, 0x00, 0x90}); // CALL 0x9000
    flat_ram::memory[0x7FFF] = flat_ram::memory[0x7FFE] = 0xEE;
    cpu.PC = 0xFFFD;
    cpu.SP = 0x8000;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, 0x9000);
    EXPECT_EQ(flat_ram::trace,
              (std::vector<HookCall>{readOf(0xFFFD, 0xCD), readOf(0xFFFE, 0x00), readOf(0xFFFF, 0x90),
                                     writeOf(0x7FFF, 0x00), writeOf(0x7FFE, 0x00)}))
        << describeTrace(flat_ram::trace);
}

TEST(Branches, RestartsPushTheNextAddress) {
    for (unsigned p = 0; p < 8; ++p) {
        // The field p lands in bits 3 to 5 of the opcode, and the target is those bits taken in
        // place, p * 8, from 0x00 to 0x38.
        CpuState cpu = cpuWithCode(0x8000, {static_cast<uint8_t>(0xC7 | p << 3)});
        cpu.SP = 0x9000;
        EXPECT_EQ(stepCost(cpu), 11);
        EXPECT_EQ(cpu.PC, p * 8) << "RST " << p * 8;
        EXPECT_EQ(cpu.SP, 0x8FFE);
        // Entry 0 is the opcode fetch, so the two pushed bytes of 0x8001 follow at 1 and 2.
        EXPECT_EQ(flat_ram::trace[1], writeOf(0x8FFF, 0x80));
        EXPECT_EQ(flat_ram::trace[2], writeOf(0x8FFE, 0x01));
    }
}

TEST(InputOutput, PortNumberIsTheImmediateWithZeroHighByte) {
    // Two instructions, run by two stepCost calls: OUT (0x7F),A and then IN A,(0xFE).
    CpuState cpu = cpuWithCode(0x8000, {0xD3, 0x7F, 0xDB, 0xFE});
    cpu.AF = 0x4200 | 0xD7;
    EXPECT_EQ(stepCost(cpu), 11);
    // A is 0x42 here, yet the port is 0x007F: A supplies the data byte and does not appear in the
    // high half of the port number.
    EXPECT_EQ(flat_ram::trace.back(), portOutOf(0x007F, 0x42));
    flat_ram::portInput = 0x5A;
    EXPECT_EQ(stepCost(cpu), 11);
    EXPECT_EQ(flat_ram::trace.back(), portInOf(0x00FE, 0x5A));
    EXPECT_EQ(cpu.AF, 0x5AD7) << "IN A,(n) leaves F alone";
    EXPECT_EQ(cpu.PC, 0x8004);
}

// A CB instruction is one step charged from CyclesCB alone.
TEST(Prefixes, CbRunsInTheSameStep) {
    CpuState cpu = cpuWithCode(0x8000, {0xCB, 0x00}); // RLC B
    cpu.BC = 0x8000;
    // stepCost makes a single executeOne call, so a total of 8 with PC past both bytes shows that
    // the prefix did not take a step of its own.
    EXPECT_EQ(stepCost(cpu), 8);
    EXPECT_EQ(cpu.BC, 0x0100);
    EXPECT_EQ(cpu.PC, 0x8002);
}

} // namespace
