// The CB-prefixed rotates, shifts and bit instructions on all eight operands.
#include <gtest/gtest.h>

#include "core/alu.h"
#include "core/tables.h"
#include "tests/core/flat_ram.h"
#include "tests/core/step_case.h"

namespace {

// Result and carry of rotate/shift y, written out one operation at a time.
std::pair<uint8_t, bool> referenceRotate(unsigned y, uint8_t v, bool carry) {
    // The bit that falls out becomes the new carry: the top one for left shifts, the bottom one
    // for right shifts.
    const bool top = v & 0x80, bottom = v & 0x01;
    switch (y) {
    // The shift is done in int, so the cast drops bit 8: 0x81 becomes 0x103 and then 0x03, with
    // carry.
    case 0: return {static_cast<uint8_t>(v << 1 | (top ? 1 : 0)), top};          // RLC
    case 1: return {static_cast<uint8_t>(v >> 1 | (bottom ? 0x80 : 0)), bottom}; // RRC
    // RL and RR shift the old carry in, so 0x80 with carry set gives 0x01 and carry again.
    case 2: return {static_cast<uint8_t>(v << 1 | (carry ? 1 : 0)), top};        // RL
    case 3: return {static_cast<uint8_t>(v >> 1 | (carry ? 0x80 : 0)), bottom};  // RR
    case 4: return {static_cast<uint8_t>(v << 1), top};                          // SLA
    // The sign bit stays in place: 0x81 gives 0xC0 with carry.
    case 5: return {static_cast<uint8_t>(v >> 1 | (v & 0x80)), bottom};          // SRA
    case 6: return {static_cast<uint8_t>(v << 1 | 1), top};                      // SLL
    default: return {static_cast<uint8_t>(v >> 1), bottom};                      // SRL
    }
}

// Every one of the 256 opcodes on a few operand values and both carries, against the reference:
// the right operation, the right operand, the flags, the cost, and for (HL) exactly one read and
// (except BIT) one write-back.
TEST(CbDecoder, EveryOpcodeAgainstReference) {
    // No bit, each end bit alone, both together, a mixed pattern and all bits. Of the three old
    // flag bytes only 0xFF has the carry set; 0x28 sets just bits 3 and 5, to show whether they
    // are kept or replaced.
    const uint8_t values[] = {0x00, 0x01, 0x80, 0x81, 0x5A, 0xFF};
    for (unsigned op = 0; op < 256; ++op)
        for (uint8_t v : values)
            for (uint8_t oldF : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x28)}) {
                // 0x5E is 01 011 110 in binary: group 1, y = 3, r = 6, which is BIT 3,(HL).
                const unsigned group = op >> 6, y = (op >> 3) & 7, r = op & 7;
                CpuState cpu = cpuWithCode(0x8000, {0xCB, static_cast<uint8_t>(op)});
                // Every operand slot gets a different value; the one under test gets v.
                cpu.AF = static_cast<uint16_t>(0x17 << 8 | oldF), cpu.BC = 0x2939, cpu.DE = 0x4B5D,
                cpu.HL = 0x9E71;
                // 0xC3 differs from every register filler and every tested value, so a register
                // opcode that wrongly reads memory gives itself away.
                flat_ram::memory[0x9E71] = 0xC3;
                switch (r) {
                case 0: cpu.BC = static_cast<uint16_t>(v << 8 | 0x39); break;
                case 1: cpu.BC = static_cast<uint16_t>(0x2900 | v); break;
                case 2: cpu.DE = static_cast<uint16_t>(v << 8 | 0x5D); break;
                case 3: cpu.DE = static_cast<uint16_t>(0x4B00 | v); break;
                // Changing H or L moves the address (HL) points to, so the marker byte has to be
                // stored again at the new one.
                case 4: cpu.HL = static_cast<uint16_t>(v << 8 | 0x71), flat_ram::memory[cpu.HL] = 0xC3; break;
                case 5: cpu.HL = static_cast<uint16_t>(0x9E00 | v), flat_ram::memory[cpu.HL] = 0xC3; break;
                case 6: flat_ram::memory[cpu.HL] = v; break;
                default: cpu.AF = static_cast<uint16_t>(v << 8 | oldF); break;
                }
                // Copied before the step, so a register that the instruction should leave alone is
                // compared with its old value.
                CpuState want = cpu;
                uint8_t result = v, wantF = oldF;
                if (group == 0) {
                    const auto [w, k] = referenceRotate(y, v, oldF & FLAG_C);
                    result = w;
                    // The flags come from the table entry of the result plus the new carry; the
                    // old flags matter only through the carry that RL and RR shift in.
                    wantF = static_cast<uint8_t>(PZSTable[w] | (k ? FLAG_C : 0));
                } else if (group == 1) {
                    // S, bits 3 and 5, PV and C are kept, H is set, N is cleared, and Z is set
                    // when the tested bit is 0. With old flags 0xFF and a clear bit this gives
                    // 0xFD.
                    wantF = static_cast<uint8_t>((oldF & (FLAG_S | 0x28 | FLAG_PV | FLAG_C)) | FLAG_H |
                                                 ((v >> y) & 1 ? 0 : FLAG_Z));
                } else if (group == 2) {
                    // RES, like SET below, leaves wantF at the old flags.
                    result = static_cast<uint8_t>(v & ~(1 << y));
                } else {
                    result = static_cast<uint8_t>(v | 1 << y);
                }
                // Forgets earlier accesses, so that the trace compared below holds those of this
                // one step.
                flat_ram::clearTrace();
                const int cost = stepCost(cpu);
                const std::string where =
                    "CB " + std::to_string(op) + " v=" + std::to_string(v) + " F=" + std::to_string(oldF);
                ASSERT_EQ(operandOf(cpu, r), result) << where;
                // Put the expected operand into the model and compare the whole record.
                switch (r) {
                case 0: want.BC = static_cast<uint16_t>(result << 8 | (want.BC & 0xFF)); break;
                case 1: want.BC = static_cast<uint16_t>((want.BC & 0xFF00) | result); break;
                case 2: want.DE = static_cast<uint16_t>(result << 8 | (want.DE & 0xFF)); break;
                case 3: want.DE = static_cast<uint16_t>((want.DE & 0xFF00) | result); break;
                case 4: want.HL = static_cast<uint16_t>(result << 8 | (want.HL & 0xFF)); break;
                case 5: want.HL = static_cast<uint16_t>((want.HL & 0xFF00) | result); break;
                // The memory operand is not part of the CPU record; operandOf above and the write
                // in the trace check it.
                case 6: break;
                default: want.AF = static_cast<uint16_t>(result << 8 | (want.AF & 0xFF)); break;
                }
                // Comes after the switch because for A the operand shares AF with the flags: this
                // replaces the low byte and keeps the result in the high one.
                want.AF = static_cast<uint16_t>((want.AF & 0xFF00) | wantF);
                want.PC = 0x8002;
                // A register operand costs 8, BIT on (HL) 12, and the other (HL) forms 15. The
                // budget is checked against these numbers and the returned cost against the table,
                // so a wrong table entry cannot confirm itself.
                want.cycleBudget -= r != 6 ? 8 : (group == 1 ? 12 : 15);
                ASSERT_EQ(describeCpu(cpu), describeCpu(want)) << where;
                ASSERT_EQ(cost, CyclesCB[op]) << where;
                // The trace begins with the two opcode fetches. As it is compared whole, an extra,
                // missing or reordered access fails.
                std::vector<HookCall> calls{readOf(0x8000, 0xCB), readOf(0x8001, static_cast<uint8_t>(op))};
                if (r == 6) {
                    calls.push_back(readOf(cpu.HL, v));
                    // RES and SET also write when the bit already had the wanted value.
                    if (group != 1) calls.push_back(writeOf(cpu.HL, result));
                }
                ASSERT_EQ(flat_ram::trace, calls) << where << ": " << describeTrace(flat_ram::trace);
            }
}

// The expected flags are literal numbers here, independent of PZSTable. SRA of 0x81, for example,
// gives 0xC0 with 0x85: sign, even parity and carry.
TEST(CbDecoder, DocumentedExamples) {
    const StepCase cases[] = {
        {"RL B 80 carry", {0xCB, 0x10}, {.AF = 0x0001, .BC = 0x8000}, {.AF = 0x0001, .BC = 0x0100}, 8, 2},
        {"SRA B 81", {0xCB, 0x28}, {.BC = 0x8100}, {.AF = 0x0085, .BC = 0xC000}, 8, 2},
        {"SLL B 80", {0xCB, 0x30}, {.BC = 0x8000}, {.AF = 0x0001, .BC = 0x0100}, 8, 2},
        {"SLL B 00", {0xCB, 0x30}, {.BC = 0x0000}, {.AF = 0x0000, .BC = 0x0100}, 8, 2},
        {"SRL B 01", {0xCB, 0x38}, {.BC = 0x0100}, {.AF = 0x0045, .BC = 0x0000}, 8, 2},
        {"RLC (HL) 80",
         {0xCB, 0x06},
         {.HL = 0x9000},
         {.AF = 0x0001, .HL = 0x9000},
         15,
         2,
         {{0x9000, 0x80}},
         {{0x9000, 0x01}}},
        {"BIT 7,H S stays clear", {0xCB, 0x7C}, {.HL = 0x8000}, {.AF = 0x0010, .HL = 0x8000}, 8, 2},
        {"BIT 0,B of 0", {0xCB, 0x40}, {.AF = 0x00FF}, {.AF = 0x00FD}, 8, 2},
        {"RES 7,A", {0xCB, 0xBF}, {.AF = 0xFFD7}, {.AF = 0x7FD7}, 8, 2},
        {"SET 0,(HL)",
         {0xCB, 0xC6},
         {.HL = 0x9000},
         {.HL = 0x9000},
         15,
         2,
         {{0x9000, 0x80}},
         {{0x9000, 0x81}}},
    };
    // EXPECT rather than ASSERT, so a failing case does not hide the ones after it.
    for (const StepCase& k : cases)
        EXPECT_TRUE(stepMatches(k));
}

// Comparing the full list of accesses is what rules out a write: the two fetches and a single read
// at 0x9000 are the only entries allowed.
TEST(CbDecoder, BitOnMemoryReadsOnceAndNeverWrites) {
    CpuState cpu = cpuWithCode(0x8000, {0xCB, 0x5E}); // BIT 3,(HL)
    cpu.HL = 0x9000;
    flat_ram::memory[0x9000] = 0x08;
    EXPECT_EQ(stepCost(cpu), 12);
    EXPECT_EQ(flat_ram::trace,
              (std::vector<HookCall>{readOf(0x8000, 0xCB), readOf(0x8001, 0x5E), readOf(0x9000, 0x08)}))
        << describeTrace(flat_ram::trace);
}

// Bit 0 of 0x01 is already set, so memory looks the same with or without the write; only the last
// entry of the trace can show that it took place.
TEST(CbDecoder, SetOnMemoryWritesBackAnUnchangedByte) {
    CpuState cpu = cpuWithCode(0x8000, {0xCB, 0xC6}); // SET 0,(HL)
    cpu.HL = 0x6800;
    flat_ram::memory[0x6800] = 0x01;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(flat_ram::trace.back(), writeOf(0x6800, 0x01)) << describeTrace(flat_ram::trace);
}

} // namespace
