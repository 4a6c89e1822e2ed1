// Every value of every decoder's opcode byte, run once on a flat RAM of zeros: where PC ends and
// what the step costs, against the instruction lengths and the cycle tables.
//
// The state makes every condition with an even field true (F = 0: NZ, NC, PO, P) and the others
// false; operand bytes are 0, so absolute jumps, calls and returns land on 0x0000.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "core/tables.h"
#include "tests/core/flat_ram.h"

namespace {

constexpr uint16_t HL_START = 0x9000, IX_START = 0x7000, IY_START = 0x6000;
constexpr int32_t HALTED = -1; // HALT gives up the rest of the budget

struct Expected {
    uint16_t pc;
    int32_t cost; // or HALTED
};

CpuState walkCpu(std::initializer_list<uint8_t> code) {
    CpuState cpu = cpuWithCode(AT, code);
    cpu.AF = 0x0000, cpu.BC = 0x0101, cpu.DE = 0xA000, cpu.HL = HL_START;
    cpu.IX = IX_START, cpu.IY = IY_START, cpu.SP = 0xF000;
    return cpu;
}

Expected run(CpuState cpu) {
    const int32_t before = cpu.cycleBudget;
    executeOne(cpu, flat_ram::bus);
    return {cpu.PC, cpu.IFF & IFF_HALT ? HALTED : before - cpu.cycleBudget};
}

bool isIn(std::initializer_list<int> set, uint8_t v) {
    for (int x : set)
        if (x == v) return true;
    return false;
}

// The unprefixed instruction at `at` (for DD/FD plain opcodes, at is the opcode after the prefix).
Expected mainInstruction(uint8_t op, uint16_t at) {
    const bool two = isIn({0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x36, 0x3E, 0x10, 0x18, 0x20, 0x28,
                           0x30, 0x38, 0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE, 0xD3, 0xDB},
                          op);
    const bool three = isIn({0x01, 0x11, 0x21, 0x31, 0x22, 0x2A, 0x32, 0x3A, 0xC2, 0xC3, 0xC4, 0xCA, 0xCC,
                             0xCD, 0xD2, 0xD4, 0xDA, 0xDC, 0xE2, 0xE4, 0xEA, 0xEC, 0xF2, 0xF4, 0xFA, 0xFC},
                            op);
    const uint16_t next = static_cast<uint16_t>(at + 1 + (two ? 1 : three ? 2 : 0));
    const int32_t cost = CyclesMain[op];
    if (op == 0x76) return {at, HALTED};
    if (isIn({0x20, 0x30}, op)) return {next, cost + 5};
    if (isIn({0xC2, 0xD2, 0xE2, 0xF2, 0xC3, 0xCD, 0xC9}, op)) return {0, cost};
    if (isIn({0xC4, 0xD4, 0xE4, 0xF4}, op)) return {0, cost + 7};
    if (isIn({0xC0, 0xD0, 0xE0, 0xF0}, op)) return {0, cost + 6};
    if ((op & 0xC7) == 0xC7) return {static_cast<uint16_t>(op & 0x38), cost};
    if (op == 0xE9) return {HL_START, cost};
    if (op == 0xCB) return {static_cast<uint16_t>(at + 2), CyclesCB[0x00]};
    if (isIn({0xDD, 0xED, 0xFD}, op))
        return {static_cast<uint16_t>(at + 2), 0}; // their opcode 00 costs nothing
    return {next, cost};
}

Expected edInstruction(uint8_t op) {
    if (isIn({0x45, 0x4D}, op)) return {0, CyclesED[op]};
    if (op == 0xED) return {AT + 1, 0};
    if (isIn({0xB0, 0xB8}, op)) return {AT + 2, 0x0101 * 21 - 5};            // BC = 0x0101 bytes
    if (isIn({0xB1, 0xB9, 0xB2, 0xBA, 0xB3, 0xBB}, op)) return {AT + 2, 16}; // a match at once / B = 1
    const bool four = isIn({0x43, 0x4B, 0x53, 0x5B, 0x63, 0x6B, 0x73, 0x7B}, op);
    return {static_cast<uint16_t>(AT + (four ? 4 : 2)), CyclesED[op]};
}

// Opcodes after DD/FD that use the index register, its halves or the indexed byte.
const std::set<uint8_t> withIndex = {
    0x09, 0x19, 0x29, 0x39, 0x21, 0x22, 0x2A, 0x23, 0x2B, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x44, 0x4C,
    0x54, 0x5C, 0x7C, 0x45, 0x4D, 0x55, 0x5D, 0x7D, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x67, 0x68, 0x69,
    0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x84, 0x85, 0x8C, 0x8D, 0x94, 0x95, 0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD,
    0xB4, 0xB5, 0xBC, 0xBD, 0xE1, 0xE5, 0xE3, 0xE9, 0xF9, 0x34, 0x35, 0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66,
    0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE};

Expected indexInstruction(uint8_t op, uint16_t index) {
    if (op == 0x76) return {AT + 1, HALTED};
    if (op == 0xCB) return {AT + 4, CyclesXXCB[0x00]};
    if (isIn({0xDD, 0xFD}, op)) return {AT + 1, 0};
    if (op == 0xED) return {AT + 2, 0};
    if (!withIndex.count(op)) {
        const Expected plain = mainInstruction(op, AT + 1);
        return {plain.pc, 0};
    }
    if (op == 0xE9) return {index, CyclesXX[op]};
    unsigned length = 2;
    if (isIn({0x21, 0x22, 0x2A, 0x36}, op))
        length = 4;
    else if (isIn({0x26, 0x2E, 0x34, 0x35}, op) || ((op & 7) == 6 && op >= 0x40) ||
             (op >= 0x70 && op <= 0x77))
        length = 3;
    return {static_cast<uint16_t>(AT + length), CyclesXX[op]};
}

testing::AssertionResult same(const char* decoder, unsigned op, Expected got, Expected want) {
    if (got.pc == want.pc && got.cost == want.cost) return testing::AssertionSuccess();
    char line[120];
    std::snprintf(line, sizeof line, "%s %02X: PC %04X cost %d, wanted PC %04X cost %d", decoder, op, got.pc,
                  got.cost, want.pc, want.cost);
    return testing::AssertionFailure() << line;
}

TEST(DecoderWalk, Unprefixed) {
    for (unsigned op = 0; op < 256; ++op)
        EXPECT_TRUE(same("", op, run(walkCpu({static_cast<uint8_t>(op)})), mainInstruction(op, AT)));
}

TEST(DecoderWalk, Cb) {
    for (unsigned op = 0; op < 256; ++op)
        EXPECT_TRUE(same("CB", op, run(walkCpu({0xCB, static_cast<uint8_t>(op)})), {AT + 2, CyclesCB[op]}));
}

TEST(DecoderWalk, Ed) {
    for (unsigned op = 0; op < 256; ++op)
        EXPECT_TRUE(same("ED", op, run(walkCpu({0xED, static_cast<uint8_t>(op)})), edInstruction(op)));
}

TEST(DecoderWalk, DdAndFd) {
    for (unsigned op = 0; op < 256; ++op) {
        EXPECT_TRUE(
            same("DD", op, run(walkCpu({0xDD, static_cast<uint8_t>(op)})), indexInstruction(op, IX_START)));
        EXPECT_TRUE(
            same("FD", op, run(walkCpu({0xFD, static_cast<uint8_t>(op)})), indexInstruction(op, IY_START)));
    }
}

TEST(DecoderWalk, DdCbAndFdCb) {
    for (unsigned op = 0; op < 256; ++op)
        for (uint8_t prefix : {0xDD, 0xFD})
            EXPECT_TRUE(same(prefix == 0xDD ? "DD CB 00" : "FD CB 00", op,
                             run(walkCpu({prefix, 0xCB, 0x00, static_cast<uint8_t>(op)})),
                             {AT + 4, CyclesXXCB[op]}));
}

} // namespace
