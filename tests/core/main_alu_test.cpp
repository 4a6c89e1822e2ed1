// Unprefixed arithmetic and logic: the 8-bit group in all operand forms, INC/DEC, ADD HL and the
// accumulator and flag instructions.
#include <gtest/gtest.h>

#include "core/alu.h"
#include "core/tables.h"
#include "tests/core/flat_ram.h"
#include "tests/core/step_case.h"

namespace {

// The 8-bit group recomputed from nibble sums and signed arithmetic rather than the XOR formulas.
uint16_t referenceAlu(unsigned op, uint8_t a, uint8_t v, bool carry) {
    // Only ADC and SBC take the carry in. The other operations ignore it, so callers can pass the
    // carry flag whatever the operation.
    const int c = (op == ALU_ADC || op == ALU_SBC) && carry ? 1 : 0;
    int result;
    unsigned f = 0;
    switch (op) {
    case ALU_ADD:
    case ALU_ADC: {
        // The sum stays an int, so a carry shows as a value above 0xFF; narrowing to a byte waits
        // until the flags are worked out.
        result = a + v + c;
        // Overflow is judged on the operands read as signed: 0x7F + 0x01 is 128, past 127, so PV
        // is set although there is no carry out of the byte.
        const int signedSum = int8_t(a) + int8_t(v) + c;
        if ((a & 0xF) + (v & 0xF) + c > 0xF) f |= FLAG_H;
        if (signedSum < -128 || signedSum > 127) f |= FLAG_PV;
        if (result > 0xFF) f |= FLAG_C;
        break;
    }
    case ALU_SUB:
    case ALU_SBC:
    // CP shares the whole subtraction, flags included; it differs only in the return, where A is
    // kept instead of the result.
    case ALU_CP: {
        // A borrow leaves the int negative, which is what sets C below. For 0x80 - 0x01 there is
        // no borrow, but the signed difference is -129, so PV is set, and the low nibbles give 0 -
        // 1, so H is set.
        result = a - v - c;
        const int signedDiff = int8_t(a) - int8_t(v) - c;
        f |= FLAG_N;
        if ((a & 0xF) - (v & 0xF) - c < 0) f |= FLAG_H;
        if (signedDiff < -128 || signedDiff > 127) f |= FLAG_PV;
        if (result < 0) f |= FLAG_C;
        break;
    }
    default: {
        // These results always fit a byte, so C and N stay clear whatever the old flags were.
        result = op == ALU_AND ? (a & v) : op == ALU_XOR ? (a ^ v) : (a | v);
        int ones = 0;
        for (int bit = 0; bit < 8; ++bit)
            ones += (result >> bit) & 1;
        // For the logic operations PV means even parity. A zero result has no ones, counts as even
        // and sets it.
        if (ones % 2 == 0) f |= FLAG_PV;
        if (op == ALU_AND) f |= FLAG_H;
        break;
    }
    }
    const uint8_t w = static_cast<uint8_t>(result);
    if (w & 0x80) f |= FLAG_S;
    if (w == 0) f |= FLAG_Z;
    // Packed like AF, with A in the high byte and F in the low. Bits 5 and 3 of F are never set
    // here, so the core has to clear them too. CP of 0x28 with 0x28 gives 0x2842: A kept, Z and N
    // set.
    return static_cast<uint16_t>((op == ALU_CP ? a : w) << 8 | f);
}

TEST(Alu8, AllOperationsOperandsAndCarries) {
    // Mismatches are counted but only the first ten are printed, because the loops make 8 * 256 *
    // 256 * 2 = 1,048,576 checks and one broken formula could fail a large share of them.
    int failures = 0;
    for (unsigned op = 0; op < 8; ++op)
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned v = 0; v < 256; ++v)
                for (int carry = 0; carry < 2; ++carry) {
                    CpuState cpu{};
                    // All the other flags start set in both cases, so a flag that an operation
                    // forgets to clear shows up as a mismatch.
                    cpu.AF = static_cast<uint16_t>(a << 8 | (carry ? 0xFF : 0xFE)); // bits 5 and 3 set
                    alu8(cpu, op, static_cast<uint8_t>(v));
                    const uint16_t want = referenceAlu(op, uint8_t(a), uint8_t(v), carry);
                    if (cpu.AF != want && ++failures <= 10)
                        ADD_FAILURE()
                            << "op " << op << std::hex << " A=" << a << " v=" << v << " carry=" << carry
                            << ": got AF=" << cpu.AF << " [" << describeFlags(uint8_t(cpu.AF)) << "], want "
                            << want << " [" << describeFlags(uint8_t(want)) << "]";
                }
    // Fails the test on any mismatch and gives the full count, including those past the ten
    // printed.
    EXPECT_EQ(failures, 0);
}

TEST(Alu8, DocumentedExamples) {
    // After the two register states come the T-states charged and the distance PC moves, then any
    // memory bytes to set up first. In the first row 0x7F + 0x01 gives 0x80 with S, H and PV, so F
    // is 0x94. In the SBC row 0x10 - 0x01 - 1 gives 0x0E, with H from the nibble borrow and N, so
    // F is 0x12.
    const StepCase cases[] = {
        {"ADD A,B 7F+01", {0x80}, {.AF = 0x7F00, .BC = 0x0100}, {.AF = 0x8094, .BC = 0x0100}, 4, 1},
        {"ADD A,B FF+01", {0x80}, {.AF = 0xFF00, .BC = 0x0100}, {.AF = 0x0051, .BC = 0x0100}, 4, 1},
        {"SUB B 80-01", {0x90}, {.AF = 0x8000, .BC = 0x0100}, {.AF = 0x7F16, .BC = 0x0100}, 4, 1},
        {"CP 28 with 28", {0xFE, 0x28}, {.AF = 0x2800}, {.AF = 0x2842}, 7, 2},
        {"ADC A,n with carry", {0xCE, 0x0F}, {.AF = 0x0001}, {.AF = 0x1010}, 7, 2},
        {"SBC A,(HL) with carry",
         {0x9E},
         {.AF = 0x1001, .HL = 0x9000},
         {.AF = 0x0E12, .HL = 0x9000},
         7,
         1,
         {{0x9000, 0x01}}},
        {"AND n", {0xE6, 0x0F}, {.AF = 0x3CFF}, {.AF = 0x0C14}, 7, 2},
        {"XOR A", {0xAF}, {.AF = 0x5AFF}, {.AF = 0x0044}, 4, 1},
        {"OR (HL)",
         {0xB6},
         {.AF = 0x0100, .HL = 0x9000},
         {.AF = 0x8184, .HL = 0x9000},
         7,
         1,
         {{0x9000, 0x80}}},
    };
    for (const StepCase& k : cases)
        EXPECT_TRUE(stepMatches(k));
}

// Every opcode of 0x80-0xBF and the eight immediates, checked against the reference: the right
// operation, the right operand, one read at HL for (HL) and no other register touched.
TEST(Alu8, EveryOpcodeUsesItsOperationAndOperand) {
    for (unsigned opcode = 0x80; opcode < 0x100; ++opcode) {
        const bool immediate = opcode >= 0xC0;
        // From 0xC0 up, only opcodes whose low three bits are 6 are the immediate forms: 0xC6,
        // 0xCE and so on to 0xFE.
        if (immediate && (opcode & 7) != 6) continue;
        const unsigned op = (opcode >> 3) & 7, r = opcode & 7;
        // The byte 0x5C follows the register forms as well. They must not fetch it, which the PC
        // and trace size checks confirm.
        CpuState cpu = cpuWithCode(0x8000, {static_cast<uint8_t>(opcode), 0x5C});
        // The carry starts set so that ADC and SBC give other results than ADD and SUB. The
        // register bytes all differ, so picking the wrong operand changes the value used.
        cpu.AF = 0x9301, cpu.BC = 0x1122, cpu.DE = 0x3344, cpu.HL = 0x9055;
        flat_ram::memory[0x9055] = 0xA7;
        // Indexed by the operand field in the order B C D E H L (HL) A. Entry 6 is the byte just
        // stored at 0x9055, and entry 7 is A itself.
        const uint8_t operandValues[8] = {0x11, 0x22, 0x33, 0x44, 0x90, 0x55, 0xA7, 0x93};
        const uint8_t v = immediate ? 0x5C : operandValues[r];
        const int cost = stepCost(cpu);
        EXPECT_EQ(cpu.AF, referenceAlu(op, 0x93, v, true)) << std::hex << "opcode " << opcode;
        EXPECT_EQ(cost, immediate || r == 6 ? 7 : 4) << std::hex << "opcode " << opcode;
        EXPECT_EQ(cpu.PC, immediate ? 0x8002 : 0x8001) << std::hex << "opcode " << opcode;
        EXPECT_EQ(cpu.BC, 0x1122);
        EXPECT_EQ(cpu.DE, 0x3344);
        EXPECT_EQ(cpu.HL, 0x9055);
        // One read is the opcode fetch; the second is the immediate byte or the byte at HL.
        const size_t reads = immediate || r == 6 ? 2 : 1;
        EXPECT_EQ(flat_ram::trace.size(), reads)
            << std::hex << "opcode " << opcode << ": " << describeTrace(flat_ram::trace);
        if (r == 6 && !immediate) {
            EXPECT_EQ(flat_ram::trace.back(), readOf(0x9055, 0xA7));
        }
    }
}

TEST(IncDec8, AllValuesAgainstNibbleAndSignedArithmetic) {
    for (unsigned v = 0; v < 256; ++v)
        for (uint8_t oldF : {uint8_t(0x00), uint8_t(0xFF)}) {
            CpuState cpu{};
            cpu.AF = oldF;
            const uint8_t up = inc8(cpu, uint8_t(v));
            // The table supplies S and Z for the wrapped result. H is set when the low nibble was
            // F, and PV only when 0x7F becomes 0x80.
            unsigned want = (oldF & FLAG_C) | ZSTable[uint8_t(v + 1)] | ((v & 0xF) == 0xF ? FLAG_H : 0) |
                            (int8_t(v) + 1 > 127 ? FLAG_PV : 0);
            EXPECT_EQ(up, uint8_t(v + 1));
            EXPECT_EQ(regF(cpu), want) << std::hex << "INC " << v << " F=" << int(oldF);
            // inc8 has changed F, so the old flags are put back before dec8 runs.
            cpu.AF = oldF;
            const uint8_t down = dec8(cpu, uint8_t(v));
            // H marks a borrow into the low nibble, so it is set when that nibble was 0. PV is set
            // only when 0x80 becomes 0x7F.
            want = (oldF & FLAG_C) | FLAG_N | ZSTable[uint8_t(v - 1)] | ((v & 0xF) == 0 ? FLAG_H : 0) |
                   (int8_t(v) - 1 < -128 ? FLAG_PV : 0);
            EXPECT_EQ(down, uint8_t(v - 1));
            EXPECT_EQ(regF(cpu), want) << std::hex << "DEC " << v << " F=" << int(oldF);
        }
}

TEST(IncDec8, RegisterFormsAndExamples) {
    // Each half of a pair must change alone: INC C takes BC from 0x12FF to 0x1200 without touching
    // B. The DEC C row starts with bits 5 and 3 of F set and expects them cleared.
    const StepCase cases[] = {
        {"INC A 7F", {0x3C}, {.AF = 0x7F01}, {.AF = 0x8095}, 4, 1},
        {"DEC A 80", {0x3D}, {.AF = 0x8000}, {.AF = 0x7F16}, 4, 1},
        {"INC B", {0x04}, {.AF = 0x00FF, .BC = 0xFF00}, {.AF = 0x0051, .BC = 0x0000}, 4, 1},
        {"INC C no carry into B", {0x0C}, {.BC = 0x12FF}, {.AF = 0x0050, .BC = 0x1200}, 4, 1},
        {"DEC D", {0x15}, {.DE = 0x0100}, {.AF = 0x0042, .DE = 0x0000}, 4, 1},
        {"INC E", {0x1C}, {.DE = 0x000F}, {.AF = 0x0010, .DE = 0x0010}, 4, 1},
        {"DEC H", {0x25}, {.HL = 0x0000}, {.AF = 0x0092, .HL = 0xFF00}, 4, 1},
        {"INC L", {0x2C}, {.HL = 0x0041}, {.AF = 0x0000, .HL = 0x0042}, 4, 1},
        {"DEC C", {0x0D}, {.AF = 0x0028, .BC = 0x0002}, {.AF = 0x0002, .BC = 0x0001}, 4, 1},
        {"DEC E", {0x1D}, {.DE = 0x0081}, {.AF = 0x0082, .DE = 0x0080}, 4, 1},
        {"INC D", {0x14}, {.DE = 0x8000}, {.AF = 0x0080, .DE = 0x8100}, 4, 1},
        {"DEC B", {0x05}, {.BC = 0x0100}, {.AF = 0x0042, .BC = 0x0000}, 4, 1},
        {"INC H", {0x24}, {.HL = 0x7F00}, {.AF = 0x0094, .HL = 0x8000}, 4, 1},
        {"DEC L", {0x2D}, {.HL = 0x0010}, {.AF = 0x0012, .HL = 0x000F}, 4, 1},
    };
    for (const StepCase& k : cases)
        EXPECT_TRUE(stepMatches(k));
}

TEST(IncDec8, MemoryFormsReadThenWriteBack) {
    struct Case {
        uint8_t opcode, before, after, flags;
    };
    // C starts set and must survive both. INC of 0x7F gives S, H, PV and C, which is 0x95; DEC of
    // 0x00 gives S, H, N and C, which is 0x93.
    for (const Case& k : {Case{0x34, 0x7F, 0x80, 0x95}, Case{0x35, 0x00, 0xFF, 0x93}}) {
        CpuState cpu = cpuWithCode(0x8000, {k.opcode});
        cpu.AF = 0x0001, cpu.HL = 0xA000;
        flat_ram::memory[0xA000] = k.before;
        EXPECT_EQ(stepCost(cpu), 11);
        EXPECT_EQ(regF(cpu), k.flags) << describeFlags(regF(cpu));
        // The full trace is compared, so an extra access or a write before the read fails even
        // when memory ends up right.
        EXPECT_EQ(flat_ram::trace, (std::vector<HookCall>{readOf(0x8000, k.opcode), readOf(0xA000, k.before),
                                                          writeOf(0xA000, k.after)}))
            << describeTrace(flat_ram::trace);
    }
}

TEST(Add16, AddHlKeepsSignZeroParityAndBits53) {
    // N is cleared, and only H and C follow the sum. With F at 0xFF, 0x0FFF + 0x0001 leaves 0xFC:
    // H set, N and C clear, the rest kept. In the SP row HL becomes 0 while Z stays clear, because
    // Z is not recomputed.
    const StepCase cases[] = {
        {"ADD HL,BC half carry",
         {0x09},
         {.AF = 0x00FF, .BC = 0x0001, .HL = 0x0FFF},
         {.AF = 0x00FC, .BC = 0x0001, .HL = 0x1000},
         11,
         1},
        {"ADD HL,HL carry", {0x29}, {.AF = 0x00FF, .HL = 0x8000}, {.AF = 0x00ED, .HL = 0x0000}, 11, 1},
        {"ADD HL,SP both",
         {0x39},
         {.AF = 0x0000, .HL = 0xFFFF, .SP = 0x0001},
         {.AF = 0x0011, .HL = 0x0000, .SP = 0x0001},
         11,
         1},
        {"ADD HL,DE plain",
         {0x19},
         {.AF = 0x0013, .DE = 0x1111, .HL = 0x1234},
         {.AF = 0x0000, .DE = 0x1111, .HL = 0x2345},
         11,
         1},
        // H is the carry out of bit 11 alone, not of the low byte nor of bit 15.
        {"ADD HL,BC carry out of bit 11 only",
         {0x09},
         {.BC = 0x0800, .HL = 0x0800},
         {.AF = 0x0010, .BC = 0x0800, .HL = 0x1000},
         11,
         1},
        {"ADD HL,DE no carry out of bit 11",
         {0x19},
         {.DE = 0x0400, .HL = 0x0400},
         {.AF = 0x0000, .DE = 0x0400, .HL = 0x0800},
         11,
         1},
    };
    for (const StepCase& k : cases)
        EXPECT_TRUE(stepMatches(k));
}

TEST(AccumulatorOps, RotatesAndFlagInstructions) {
    // The rotates clear H and N and take C from the bit shifted out; S, Z, PV and bits 5 and 3
    // stay, so RLCA does not set S even when A becomes 0x82. CCF moves the old carry into H,
    // turning F 0x01 into 0x10. DAA on 0x0F with H and N set subtracts 6 to give 0x09.
    const StepCase cases[] = {
        {"RLCA 80", {0x07}, {.AF = 0x80FF}, {.AF = 0x01ED}, 4, 1},
        {"RLCA 41", {0x07}, {.AF = 0x4100}, {.AF = 0x8200}, 4, 1},
        {"RRCA 01", {0x0F}, {.AF = 0x0112}, {.AF = 0x8001}, 4, 1},
        {"RLA 80 no carry", {0x17}, {.AF = 0x8000}, {.AF = 0x0001}, 4, 1},
        {"RLA 01 carry", {0x17}, {.AF = 0x01C5}, {.AF = 0x03C4}, 4, 1},
        {"RRA 01 no carry", {0x1F}, {.AF = 0x0128}, {.AF = 0x0029}, 4, 1},
        {"RRA 00 carry", {0x1F}, {.AF = 0x00FF}, {.AF = 0x80EC}, 4, 1},
        {"CPL F 00", {0x2F}, {.AF = 0x5A00}, {.AF = 0xA512}, 4, 1},
        {"CPL keeps flags", {0x2F}, {.AF = 0x00C5}, {.AF = 0xFFD7}, 4, 1},
        {"SCF", {0x37}, {.AF = 0x0012}, {.AF = 0x0001}, 4, 1},
        {"SCF keeps S Z 5 3 PV", {0x37}, {.AF = 0x00FE}, {.AF = 0x00ED}, 4, 1},
        {"CCF C set", {0x3F}, {.AF = 0x0001}, {.AF = 0x0010}, 4, 1},
        {"CCF bits 5 3", {0x3F}, {.AF = 0x0028}, {.AF = 0x0029}, 4, 1},
        {"CCF clears N", {0x3F}, {.AF = 0x00D6}, {.AF = 0x00C5}, 4, 1},
        {"DAA 9A", {0x27}, {.AF = 0x9A00}, {.AF = 0x0055}, 4, 1},
        {"DAA after subtract", {0x27}, {.AF = 0x0F12}, {.AF = 0x090E}, 4, 1},
    };
    for (const StepCase& k : cases)
        EXPECT_TRUE(stepMatches(k));
}

// DAA indexes the table with C, H and N of the old F; every other bit of F is ignored.
TEST(AccumulatorOps, DaaUsesOnlyCarryHalfCarryAndSubtract) {
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned f = 0; f < 256; ++f) {
            CpuState cpu = cpuWithCode(0x8000, {0x27});
            cpu.AF = static_cast<uint16_t>(a << 8 | f);
            executeOne(cpu, flat_ram::bus);
            // A is the low eight bits of the index and the three flags sit above it: A 0x0F with H
            // and N set selects entry 0x60F.
            const unsigned index =
                a | (f & FLAG_C ? 0x100 : 0) | (f & FLAG_H ? 0x200 : 0) | (f & FLAG_N ? 0x400 : 0);
            // An entry holds the complete new AF, so one comparison covers both A and F. ASSERT
            // stops at the first mismatch rather than reporting up to 65,536 of them.
            ASSERT_EQ(cpu.AF, DAATable[index]) << std::hex << "A=" << a << " F=" << f;
        }
}

} // namespace
