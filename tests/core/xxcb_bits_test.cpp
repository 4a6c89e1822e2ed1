// DD CB d op and FD CB d op: results, flags, costs and memory traffic of all 256 operation bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/tables.h"
#include "tests/core/step_case.h"

namespace {

// Each row gives the instruction bytes, the registers before and after, the cost in T-states, and
// bytes of memory before and after. In F, carry is 0x01, N 0x02, P/V 0x04, H 0x10, Z 0x40 and S
// 0x80: SLA turns 0x80 into 0 and pushes bit 7 into carry, so F becomes 0x40 + 0x04 + 0x01 = 0x45.
// The displacement is signed and the sum wraps at 16 bits: 0x80 with IX = 0x9000 reaches 0x8F80,
// and 0xFF with IX = 0 reaches 0xFFFF.
const StepCase indexedBitCases[] = {
    {"RLC (IX+5)",
     {0xDD, 0xCB, 0x05, 0x06},
     {.AF = 0x00FE, .IX = 0x9000},
     {.AF = 0x0001, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x80}},
     {{0x9005, 0x01}}},
    {"RRC (IX+5)",
     {0xDD, 0xCB, 0x05, 0x0E},
     {.IX = 0x9000},
     {.AF = 0x0085, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x03}},
     {{0x9005, 0x81}}},
    {"RL (IX+5) takes the old carry",
     {0xDD, 0xCB, 0x05, 0x16},
     {.AF = 0x0001, .IX = 0x9000},
     {.AF = 0x0001, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x80}},
     {{0x9005, 0x01}}},
    {"RR (IX+5)",
     {0xDD, 0xCB, 0x05, 0x1E},
     {.AF = 0x0001, .IX = 0x9000},
     {.AF = 0x0081, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x01}},
     {{0x9005, 0x80}}},
    {"SLA (IX+5)",
     {0xDD, 0xCB, 0x05, 0x26},
     {.AF = 0x0001, .IX = 0x9000},
     {.AF = 0x0045, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x80}},
     {{0x9005, 0x00}}},
    {"SRA (IX+5) keeps bit 7",
     {0xDD, 0xCB, 0x05, 0x2E},
     {.IX = 0x9000},
     {.AF = 0x0085, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x81}},
     {{0x9005, 0xC0}}},
    {"SLL (IX+5) shifts in a 1",
     {0xDD, 0xCB, 0x05, 0x36},
     {.IX = 0x9000},
     {.AF = 0x0001, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x80}},
     {{0x9005, 0x01}}},
    {"SRL (IX+5)",
     {0xDD, 0xCB, 0x05, 0x3E},
     {.AF = 0x00FF, .IX = 0x9000},
     {.AF = 0x0045, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x01}},
     {{0x9005, 0x00}}},
    {"BIT 7,(IX+5) leaves S alone",
     {0xDD, 0xCB, 0x05, 0x7E},
     {.IX = 0x9000},
     {.AF = 0x0010, .IX = 0x9000},
     20,
     4,
     {{0x9005, 0x80}},
     {{0x9005, 0x80}}},
    {"BIT 0,(IX-1) wraps to FFFF",
     {0xDD, 0xCB, 0xFF, 0x46},
     {.AF = 0x00FF, .IX = 0},
     {.AF = 0x00FD, .IX = 0},
     20,
     4},
    {"DD CB FF 41 is BIT 0,(IX-1) too",
     {0xDD, 0xCB, 0xFF, 0x41},
     {.AF = 0x00FF, .IX = 0},
     {.AF = 0x00BD, .IX = 0},
     20,
     4,
     {{0xFFFF, 0x01}}},
    {"BIT 4 with a register field",
     {0xDD, 0xCB, 0x05, 0x67},
     {.AF = 0x0000, .IX = 0x9000},
     {.AF = 0x0050, .IX = 0x9000},
     20,
     4,
     {{0x9005, 0xEF}}},
    {"RES 7,(IX+5)",
     {0xDD, 0xCB, 0x05, 0xBE},
     {.AF = 0x00D7, .IX = 0x9000},
     {.AF = 0x00D7, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0xFF}},
     {{0x9005, 0x7F}}},
    {"SET 0,(IX+5)",
     {0xDD, 0xCB, 0x05, 0xC6},
     {.AF = 0x00D7, .IX = 0x9000},
     {.AF = 0x00D7, .IX = 0x9000},
     23,
     4,
     {{0x9005, 0x10}},
     {{0x9005, 0x11}}},
    {"SET 7,(IX-128)", {0xDD, 0xCB, 0x80, 0xFE}, {.IX = 0x9000}, {.IX = 0x9000}, 23, 4, {}, {{0x8F80, 0x80}}},
    {"DD CB 05 00 does nothing",
     {0xDD, 0xCB, 0x05, 0x00},
     {.AF = 0x00FF, .BC = 0x1234, .IX = 0x9000},
     {.AF = 0x00FF, .BC = 0x1234, .IX = 0x9000},
     0,
     4,
     {{0x9005, 0x80}},
     {{0x9005, 0x80}}},
    {"DD CB 05 C7 does not set A",
     {0xDD, 0xCB, 0x05, 0xC7},
     {.AF = 0x0000, .IX = 0x9000},
     {.AF = 0x0000, .IX = 0x9000},
     0,
     4,
     {},
     {{0x9005, 0x00}}},
    {"FD CB 05 06 rotates the byte at IY+5 only",
     {0xFD, 0xCB, 0x05, 0x06},
     {.IX = 0x9000, .IY = 0xA000},
     {.AF = 0x0001, .IX = 0x9000, .IY = 0xA000},
     23,
     4,
     {{0x9005, 0x80}, {0xA005, 0x80}},
     {{0x9005, 0x80}, {0xA005, 0x01}}},
};

TEST(IndexedBits, ResultsFlagsAndCosts) {
    // EXPECT instead of ASSERT lets the remaining rows run after one has failed.
    for (const StepCase& c : indexedBitCases)
        EXPECT_TRUE(stepMatches(c));
}

// Every operation byte, by its kind: a memory form reads the byte at IX + d once and writes it
// back once (RES and SET also when nothing changes), BIT only reads, the rest touch nothing.
TEST(IndexedBits, MemoryTrafficOfEveryOperation) {
    // The counter is wider than a byte because a uint8_t would wrap from 255 to 0 and the loop
    // would never end.
    for (unsigned op = 0; op < 256; ++op) {
        CpuState cpu = cpuWithCode(0x8000, {0xDD, 0xCB, 0x05, static_cast<uint8_t>(op)});
        cpu.IX = 0x9000;
        // With F all ones and the byte at 0x9005 nonzero, a stray effect shows. If RLC with
        // register field 0 (op 0x00) copied its result into B, BC would become 0xFF00 instead of
        // staying 0.
        cpu.AF = 0x00FF;
        flat_ram::memory[0x9005] = 0xFF;
        const int32_t cost = stepCost(cpu);
        char what[16];
        std::snprintf(what, sizeof what, "DD CB 05 %02X", op);

        // BIT has to be told apart first, since its low three bits do not matter: 0x41 and 0x46
        // both read memory, and 0x46 would also pass the memory test below although it never
        // writes.
        const bool bit = op >= 0x40 && op <= 0x7F;
        const bool memory = (op & 7) == 6;
        const std::vector<HookCall> calls = callsAfterFetch(4);
        // The table entry is compared with the measured cost, and the branches below compare that
        // same cost with 20, 23 or 0, so a wrong table entry fails even if the CPU core charges by
        // it.
        EXPECT_EQ(cost, CyclesXXCB[op]) << what;
        EXPECT_EQ(cpu.PC, 0x8004) << what;
        if (bit) {
            EXPECT_EQ(cost, 20) << what;
            EXPECT_EQ(calls, std::vector<HookCall>{readOf(0x9005, 0xFF)}) << what;
        } else if (memory) {
            EXPECT_EQ(cost, 23) << what;
            // ASSERT protects the two index expressions that follow; when it fails, the whole test
            // ends and later operation bytes are not tried.
            ASSERT_EQ(calls.size(), 2u) << what << ": " << describeTrace(calls);
            EXPECT_EQ(calls[0], readOf(0x9005, 0xFF)) << what;
            // Only the kind and address of the write are checked, because the value depends on the
            // operation. SET 0 on 0xFF, for example, must still write 0xFF back.
            EXPECT_EQ(calls[1].kind, HookKind::Write) << what;
            EXPECT_EQ(calls[1].address, 0x9005) << what;
        } else {
            EXPECT_EQ(cost, 0) << what;
            EXPECT_TRUE(calls.empty()) << what << ": " << describeTrace(calls);
            // Register field 7 would name A, and A is the high byte of AF, so this line catches a
            // result copied to A as well as changed flags. The BC check does the same for fields 0
            // and 1.
            EXPECT_EQ(cpu.AF, 0x00FF) << what;
            EXPECT_EQ(cpu.BC, 0) << what;
        }
    }
}

// The memory forms compute exactly what the CB instruction computes on (HL) at the same address.
TEST(IndexedBits, MemoryFormsMatchTheCbFormsOnHl) {
    for (unsigned op = 0; op < 256; ++op) {
        const bool bit = op >= 0x40 && op <= 0x7F;
        // Operations outside BIT whose low bits are not 6 do nothing behind the prefix, while
        // their CB counterparts change a register, so there is nothing to compare.
        if ((op & 7) != 6 && !bit) continue;
        // Forces the register field to (HL). Operation 0x41 becomes CB 46, BIT 0,(HL); left as CB
        // 41 it would test register C. Bytes already ending in 6 stay as they are.
        const uint8_t cbOp = static_cast<uint8_t>((op & 0xF8) | 6);
        // The values cover zero, each end bit alone, a mixed pattern and all ones. Both flag
        // settings are needed because RL and RR shift the old carry in, and BIT keeps some of the
        // old flags.
        for (uint8_t value : {0x00, 0x01, 0x80, 0x5A, 0xFF})
            for (uint8_t flags : {0x00, 0xFF}) {
                CpuState cb = cpuWithCode(0x8000, {0xCB, cbOp});
                cb.HL = 0x9005, cb.AF = flags;
                flat_ram::memory[0x9005] = value;
                executeOne(cb, flat_ram::bus);
                // Both runs work on the same flat_ram memory, so the first result is saved here
                // before the second run overwrites it, and the operand is stored afresh for that
                // run.
                const uint8_t cbResult = flat_ram::memory[0x9005];

                CpuState xx = cpuWithCode(0x8000, {0xFD, 0xCB, 0x05, static_cast<uint8_t>(op)});
                // IY + 5 is 0x9005, the address HL held in the first run.
                xx.IY = 0x9000, xx.AF = flags;
                flat_ram::memory[0x9005] = value;
                executeOne(xx, flat_ram::bus);
                char what[40];
                std::snprintf(what, sizeof what, "FD CB 05 %02X on %02X with F=%02X", op, value, flags);
                // For BIT the answer is in F alone, and the memory comparison then shows that the
                // operand was left as it was.
                EXPECT_EQ(xx.AF, cb.AF) << what;
                EXPECT_EQ(flat_ram::memory[0x9005], cbResult) << what;
            }
    }
}

} // namespace
