// DD and FD in front of the plain instructions, in front of another prefix, and the loops that a
// zero-cost prefixed jump can build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "tests/core/flat_ram.h"

namespace {

// The opcodes after DD/FD that use IX/IY, (IX+d), HALT, CB and the prefixes; the rest are plain.
std::vector<uint8_t> plainOpcodes() {
    const std::set<uint8_t> special = {
        0x09, 0x19, 0x29, 0x39, 0x21, 0x22, 0x2A, 0x23, 0x2B, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E,
        0x44, 0x4C, 0x54, 0x5C, 0x7C, 0x45, 0x4D, 0x55, 0x5D, 0x7D, 0x60, 0x61, 0x62, 0x63, 0x64,
        0x65, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x84, 0x85, 0x8C, 0x8D, 0x94, 0x95,
        0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD, 0xE1, 0xE5, 0xE3, 0xE9, 0xF9,
        0x34, 0x35, 0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74,
        0x75, 0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE, 0x76, 0xCB, 0xDD, 0xED, 0xFD};
    std::vector<uint8_t> plain;
    for (unsigned op = 0; op < 256; ++op)
        if (!special.count(static_cast<uint8_t>(op))) plain.push_back(static_cast<uint8_t>(op));
    return plain;
}

struct Outcome {
    CpuState cpu;
    std::vector<HookCall> calls; // without the prefix fetch
    int32_t cost;
};

// The opcode sits at 0x8001 with the operand bytes 0x34 0x12 after it; the prefix, if any, at 0x8000.
Outcome runAt(uint8_t prefix, uint8_t opcode, uint8_t flags) {
    CpuState cpu = freshCpu();
    flat_ram::load(0x8000, {prefix, opcode, 0x34, 0x12});
    flat_ram::load(0x9000, {0x78, 0x56});
    cpu.AF = static_cast<uint16_t>(0xA500 | flags), cpu.BC = 0x0102, cpu.DE = 0x0304, cpu.HL = 0x0506;
    cpu.IX = 0x0708, cpu.IY = 0x090A, cpu.SP = 0x9000, cpu.I = 0x0B;
    cpu.AF2 = 0x1111, cpu.BC2 = 0x2222, cpu.DE2 = 0x3333, cpu.HL2 = 0x4444;
    cpu.PC = prefix ? 0x8000 : 0x8001;
    flat_ram::portInput = 0x5A;
    Outcome out;
    out.cost = stepCost(cpu);
    out.cpu = cpu;
    out.calls = flat_ram::trace;
    if (prefix) out.calls.erase(out.calls.begin());
    return out;
}

// Each plain opcode behind DD or FD does what it does alone, reads and writes the same, and costs
// nothing, conditional branches taken or not.
TEST(IndexPrefix, PlainOpcodesRunUnchangedAtNoCost) {
    const std::vector<uint8_t> plain = plainOpcodes();
    ASSERT_EQ(plain.size(), 166u);
    for (uint8_t prefix : {0xDD, 0xFD})
        for (uint8_t flags : {0x00, 0xFF})
            for (uint8_t op : plain) {
                const Outcome alone = runAt(0, op, flags);
                const Outcome prefixed = runAt(prefix, op, flags);
                char what[40];
                std::snprintf(what, sizeof what, "%02X %02X with F=%02X", prefix, op, flags);
                CpuState want = alone.cpu;
                want.cycleBudget = prefixed.cpu.cyclesPerFrame;
                EXPECT_EQ(describeCpu(prefixed.cpu), describeCpu(want)) << what;
                EXPECT_EQ(prefixed.calls, alone.calls) << what;
                EXPECT_EQ(prefixed.cost, 0) << what;
            }
}

TEST(IndexPrefix, LaterPrefixWins) {
    struct Chain {
        std::vector<uint8_t> code;
        uint16_t wantIX, wantIY;
    };
    const Chain chains[] = {
        {{0xDD, 0xDD, 0x21, 0x34, 0x12}, 0x1234, 0},
        {{0xFD, 0xDD, 0x21, 0x34, 0x12}, 0x1234, 0},
        {{0xDD, 0xFD, 0x21, 0x34, 0x12}, 0, 0x1234},
        {{0xFD, 0xFD, 0x21, 0x34, 0x12}, 0, 0x1234},
    };
    for (const Chain& c : chains) {
        CpuState cpu = freshCpu();
        std::copy(c.code.begin(), c.code.end(), flat_ram::memory.begin() + 0x8000);
        cpu.PC = 0x8000;
        CpuState want = cpu;
        want.PC = 0x8001;
        EXPECT_EQ(stepCost(cpu), 0);
        EXPECT_EQ(describeCpu(cpu), describeCpu(want)) << "the first prefix only moves PC";
        EXPECT_EQ(flat_ram::trace,
                  (std::vector<HookCall>{readOf(0x8000, c.code[0]), readOf(0x8001, c.code[1])}));
        EXPECT_EQ(stepCost(cpu), 14);
        EXPECT_EQ(cpu.IX, c.wantIX);
        EXPECT_EQ(cpu.IY, c.wantIY);
        EXPECT_EQ(cpu.PC, 0x8005);
    }
}

// DD ED is a whole instruction doing nothing; the B0 after it is OR B, not LDIR.
TEST(IndexPrefix, EdAfterThePrefixIsANoOperation) {
    for (uint8_t prefix : {0xDD, 0xFD}) {
        CpuState cpu = cpuWithCode(0x8000, {prefix, 0xED, 0xB0});
        cpu.BC = 0x0100, cpu.HL = 0x9000, cpu.DE = 0xA000;
        CpuState want = cpu;
        want.PC = 0x8002;
        EXPECT_EQ(stepCost(cpu), 0);
        EXPECT_EQ(describeCpu(cpu), describeCpu(want));
        EXPECT_EQ(flat_ram::trace.size(), 2u) << describeTrace(flat_ram::trace);
        EXPECT_EQ(stepCost(cpu), 4);
        EXPECT_EQ(cpu.AF, 0x0100) << "OR B with B = 1";
        EXPECT_EQ(cpu.BC, 0x0100);
    }
}

// DD 18 FD jumps back onto its own prefix at no cost: the frame still ends, by the step bound, and
// the frame interrupt is still offered.
TEST(IndexPrefix, ZeroCostJumpOntoItsOwnPrefixEndsTheFrame) {
    for (uint8_t prefix : {0xDD, 0xFD}) {
        CpuState cpu = cpuWithCode(0x8000, {prefix, 0x18, 0xFD});
        cpu.IFF = IFF_1 | IFF_IM1;
        cpu.SP = 0x9000;
        runFrame(cpu, flat_ram::bus);
        EXPECT_EQ(flat_ram::trace.size(), 3u * ZERO_COST_STEP_LIMIT + 2)
            << "three fetches a step, then the push";
        EXPECT_EQ(cpu.PC, 0x0038);
        EXPECT_EQ(flat_ram::memory[0x8FFE], 0x00);
        EXPECT_EQ(flat_ram::memory[0x8FFF], 0x80) << "the loop resumes after the interrupt";
        EXPECT_EQ(cpu.cycleBudget, cpu.cyclesPerFrame);
    }
}

// Memory full of one prefix, or of DD ED pairs, never runs out of bytes to step over.
TEST(IndexPrefix, EndlessPrefixChainsEndTheFrame) {
    for (uint8_t fill : {0xDD, 0xFD}) {
        CpuState cpu = freshCpu();
        flat_ram::memory.fill(fill);
        runFrame(cpu, flat_ram::bus);
        EXPECT_EQ(flat_ram::trace.size(), 2u * ZERO_COST_STEP_LIMIT) << "fill " << int(fill);
        EXPECT_EQ(cpu.PC, ZERO_COST_STEP_LIMIT % 65536) << "one byte per step";
    }
    CpuState cpu = freshCpu();
    for (size_t i = 0; i < flat_ram::memory.size(); i += 2)
        flat_ram::memory[i] = 0xDD, flat_ram::memory[i + 1] = 0xED;
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(flat_ram::trace.size(), 2u * ZERO_COST_STEP_LIMIT);
}

} // namespace
