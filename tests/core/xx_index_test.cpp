// DD-prefixed instructions on IX, its halves and (IX+d), and DD HALT. Every case runs again as the
// FD form with IX and IY swapped, since the two prefixes share one decoder.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/core/step_case.h"

namespace {

// Register defaults apply as in any StepCase, so each row repeats what must survive. The length
// counts the prefix. For JP (IX) it is chosen to make the 16-bit sum land on the target: 0x8000 +
// 0x9234 is 0x11234, cut to 0x1234. DD HALT has length 1 because PC rests on the second byte, and
// its cost is one more than a 71600-cycle frame, which leaves the budget at -1. A new row must
// begin with 0xDD and leave IY unset, or its FD form will not mean the same thing.
const StepCase ixCases[] = {
    // The byte at IX + d; d is signed and the address wraps.
    {"LD B,(IX+1) wraps to 0",
     {0xDD, 0x46, 0x01},
     {.IX = 0xFFFF},
     {.BC = 0x5A00, .IX = 0xFFFF},
     19,
     3,
     {{0x0000, 0x5A}}},
    {"LD C,(IX-1) wraps to FFFF",
     {0xDD, 0x4E, 0xFF},
     {.IX = 0},
     {.BC = 0x0077, .IX = 0},
     19,
     3,
     {{0xFFFF, 0x77}}},
    {"LD D,(IX+2)",
     {0xDD, 0x56, 0x02},
     {.IX = 0x9000},
     {.DE = 0x5A00, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x5A}}},
    {"LD E,(IX+2)",
     {0xDD, 0x5E, 0x02},
     {.IX = 0x9000},
     {.DE = 0x005A, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x5A}}},
    {"LD H,(IX+2) loads H, not IXH",
     {0xDD, 0x66, 0x02},
     {.HL = 0x1234, .IX = 0x9000},
     {.HL = 0x5A34, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x5A}}},
    {"LD L,(IX+2)",
     {0xDD, 0x6E, 0x02},
     {.HL = 0x1234, .IX = 0x9000},
     {.HL = 0x125A, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x5A}}},
    {"LD A,(IX+2)",
     {0xDD, 0x7E, 0x02},
     {.AF = 0x00FF, .IX = 0x9000},
     {.AF = 0x5AFF, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x5A}}},
    {"LD (IX-128),n", {0xDD, 0x36, 0x80, 0x77}, {.IX = 0x9000}, {.IX = 0x9000}, 19, 4, {}, {{0x8F80, 0x77}}},
    {"LD (IX+2),B",
     {0xDD, 0x70, 0x02},
     {.BC = 0x1234, .IX = 0x9000},
     {.BC = 0x1234, .IX = 0x9000},
     19,
     3,
     {},
     {{0x9002, 0x12}}},
    {"LD (IX+2),C",
     {0xDD, 0x71, 0x02},
     {.BC = 0x1234, .IX = 0x9000},
     {.BC = 0x1234, .IX = 0x9000},
     19,
     3,
     {},
     {{0x9002, 0x34}}},
    {"LD (IX+2),D",
     {0xDD, 0x72, 0x02},
     {.DE = 0x1234, .IX = 0x9000},
     {.DE = 0x1234, .IX = 0x9000},
     19,
     3,
     {},
     {{0x9002, 0x12}}},
    {"LD (IX+2),E",
     {0xDD, 0x73, 0x02},
     {.DE = 0x1234, .IX = 0x9000},
     {.DE = 0x1234, .IX = 0x9000},
     19,
     3,
     {},
     {{0x9002, 0x34}}},
    {"LD (IX+2),H stores H",
     {0xDD, 0x74, 0x02},
     {.HL = 0x1234, .IX = 0x9000},
     {.HL = 0x1234, .IX = 0x9000},
     19,
     3,
     {},
     {{0x9002, 0x12}}},
    {"LD (IX+2),L stores L",
     {0xDD, 0x75, 0x02},
     {.HL = 0x1234, .IX = 0x9000},
     {.HL = 0x1234, .IX = 0x9000},
     19,
     3,
     {},
     {{0x9002, 0x34}}},
    {"LD (IX+2),A",
     {0xDD, 0x77, 0x02},
     {.AF = 0x5600, .IX = 0x9000},
     {.AF = 0x5600, .IX = 0x9000},
     19,
     3,
     {},
     {{0x9002, 0x56}}},
    {"INC (IX+5)",
     {0xDD, 0x34, 0x05},
     {.AF = 0x0001, .IX = 0x9000},
     {.AF = 0x0095, .IX = 0x9000},
     23,
     3,
     {{0x9005, 0x7F}},
     {{0x9005, 0x80}}},
    {"DEC (IX-5)",
     {0xDD, 0x35, 0xFB},
     {.IX = 0x9000},
     {.AF = 0x0016, .IX = 0x9000},
     23,
     3,
     {{0x8FFB, 0x80}},
     {{0x8FFB, 0x7F}}},
    {"ADD A,(IX+2)",
     {0xDD, 0x86, 0x02},
     {.AF = 0x7F00, .IX = 0x9000},
     {.AF = 0x8094, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x01}}},
    {"ADC A,(IX+2)",
     {0xDD, 0x8E, 0x02},
     {.AF = 0xFE01, .IX = 0x9000},
     {.AF = 0x0051, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x01}}},
    {"SUB (IX+2)",
     {0xDD, 0x96, 0x02},
     {.AF = 0x8000, .IX = 0x9000},
     {.AF = 0x7F16, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x01}}},
    {"SBC A,(IX+2)",
     {0xDD, 0x9E, 0x02},
     {.AF = 0x0201, .IX = 0x9000},
     {.AF = 0x0042, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x01}}},
    {"AND (IX+2)",
     {0xDD, 0xA6, 0x02},
     {.AF = 0xFF00, .IX = 0x9000},
     {.AF = 0x0314, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x03}}},
    {"XOR (IX+2)",
     {0xDD, 0xAE, 0x02},
     {.AF = 0x0300, .IX = 0x9000},
     {.AF = 0x0044, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x03}}},
    {"OR (IX+2)",
     {0xDD, 0xB6, 0x02},
     {.AF = 0x8000, .IX = 0x9000},
     {.AF = 0x8184, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x01}}},
    {"CP (IX+2)",
     {0xDD, 0xBE, 0x02},
     {.AF = 0x1000, .IX = 0x9000},
     {.AF = 0x1042, .IX = 0x9000},
     19,
     3,
     {{0x9002, 0x10}}},

    // IX in place of HL.
    {"ADD IX,IX", {0xDD, 0x29}, {.AF = 0x00FF, .IX = 0x8000}, {.AF = 0x00ED, .IX = 0}, 15, 2},
    {"ADD IX,BC half carry",
     {0xDD, 0x09},
     {.AF = 0x00FF, .BC = 1, .IX = 0x0FFF},
     {.AF = 0x00FC, .BC = 1, .IX = 0x1000},
     15,
     2},
    {"ADD IX,DE", {0xDD, 0x19}, {.DE = 0x1000, .IX = 0x1000}, {.DE = 0x1000, .IX = 0x2000}, 15, 2},
    {"ADD IX,SP carries", {0xDD, 0x39}, {.IX = 0xFFFF, .SP = 1}, {.AF = 0x0011, .IX = 0, .SP = 1}, 15, 2},
    {"ADD IX,BC carry out of bit 11 only",
     {0xDD, 0x09},
     {.BC = 0x0800, .IX = 0x0800},
     {.AF = 0x0010, .BC = 0x0800, .IX = 0x1000},
     15,
     2},
    {"ADD IX,BC no carry out of bit 11",
     {0xDD, 0x09},
     {.BC = 0x0400, .IX = 0x0400},
     {.AF = 0x0000, .BC = 0x0400, .IX = 0x0800},
     15,
     2},
    {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, {}, {.IX = 0x1234}, 14, 4},
    {"LD (nn),IX",
     {0xDD, 0x22, 0x00, 0x90},
     {.IX = 0x1234},
     {.IX = 0x1234},
     20,
     4,
     {},
     {{0x9000, 0x34}, {0x9001, 0x12}}},
    {"LD IX,(nn) wraps",
     {0xDD, 0x2A, 0xFF, 0xFF},
     {},
     {.IX = 0x1234},
     20,
     4,
     {{0xFFFF, 0x34}, {0x0000, 0x12}}},
    {"INC IX leaves F", {0xDD, 0x23}, {.AF = 0x00FF, .IX = 0xFFFF}, {.AF = 0x00FF, .IX = 0}, 10, 2},
    {"DEC IX", {0xDD, 0x2B}, {.IX = 0}, {.IX = 0xFFFF}, 10, 2},
    {"POP IX",
     {0xDD, 0xE1},
     {.SP = 0x9000},
     {.IX = 0x1234, .SP = 0x9002},
     14,
     2,
     {{0x9000, 0x34}, {0x9001, 0x12}}},
    {"PUSH IX",
     {0xDD, 0xE5},
     {.IX = 0x1234, .SP = 0x9002},
     {.IX = 0x1234, .SP = 0x9000},
     15,
     2,
     {},
     {{0x9000, 0x34}, {0x9001, 0x12}}},
    {"EX (SP),IX",
     {0xDD, 0xE3},
     {.IX = 0x1234, .SP = 0x9000},
     {.IX = 0x5678, .SP = 0x9000},
     23,
     2,
     {{0x9000, 0x78}, {0x9001, 0x56}},
     {{0x9000, 0x34}, {0x9001, 0x12}}},
    {"JP (IX)", {0xDD, 0xE9}, {.IX = 0x1234}, {.IX = 0x1234}, 8, 0x9234},
    {"LD SP,IX", {0xDD, 0xF9}, {.IX = 0x1234}, {.IX = 0x1234, .SP = 0x1234}, 10, 2},

    // The halves of IX as 8-bit operands, 9 T-states each.
    {"LD IXH,n", {0xDD, 0x26, 0x56}, {.IX = 0x1234}, {.IX = 0x5634}, 9, 3},
    {"LD IXL,n", {0xDD, 0x2E, 0x56}, {.IX = 0x1234}, {.IX = 0x1256}, 9, 3},
    {"INC IXL does not carry into IXH",
     {0xDD, 0x2C},
     {.AF = 0x0001, .IX = 0x12FF},
     {.AF = 0x0051, .IX = 0x1200},
     9,
     2},
    {"INC IXH", {0xDD, 0x24}, {.IX = 0x7F00}, {.AF = 0x0094, .IX = 0x8000}, 9, 2},
    {"DEC IXH", {0xDD, 0x25}, {.IX = 0x0100}, {.AF = 0x0042, .IX = 0x0000}, 9, 2},
    {"DEC IXL", {0xDD, 0x2D}, {.IX = 0x1200}, {.AF = 0x0092, .IX = 0x12FF}, 9, 2},
    {"LD B,IXH", {0xDD, 0x44}, {.IX = 0x1234}, {.BC = 0x1200, .IX = 0x1234}, 9, 2},
    {"LD C,IXH", {0xDD, 0x4C}, {.IX = 0x1234}, {.BC = 0x0012, .IX = 0x1234}, 9, 2},
    {"LD D,IXH", {0xDD, 0x54}, {.IX = 0x1234}, {.DE = 0x1200, .IX = 0x1234}, 9, 2},
    {"LD E,IXH", {0xDD, 0x5C}, {.IX = 0x1234}, {.DE = 0x0012, .IX = 0x1234}, 9, 2},
    {"LD A,IXH", {0xDD, 0x7C}, {.IX = 0x1234}, {.AF = 0x1200, .IX = 0x1234}, 9, 2},
    {"LD B,IXL", {0xDD, 0x45}, {.IX = 0x1234}, {.BC = 0x3400, .IX = 0x1234}, 9, 2},
    {"LD C,IXL", {0xDD, 0x4D}, {.IX = 0x1234}, {.BC = 0x0034, .IX = 0x1234}, 9, 2},
    {"LD D,IXL", {0xDD, 0x55}, {.IX = 0x1234}, {.DE = 0x3400, .IX = 0x1234}, 9, 2},
    {"LD E,IXL", {0xDD, 0x5D}, {.IX = 0x1234}, {.DE = 0x0034, .IX = 0x1234}, 9, 2},
    {"LD A,IXL", {0xDD, 0x7D}, {.IX = 0x1234}, {.AF = 0x3400, .IX = 0x1234}, 9, 2},
    {"LD IXH,B", {0xDD, 0x60}, {.BC = 0x5678, .IX = 0x1234}, {.BC = 0x5678, .IX = 0x5634}, 9, 2},
    {"LD IXH,C", {0xDD, 0x61}, {.BC = 0x5678, .IX = 0x1234}, {.BC = 0x5678, .IX = 0x7834}, 9, 2},
    {"LD IXH,D", {0xDD, 0x62}, {.DE = 0x5678, .IX = 0x1234}, {.DE = 0x5678, .IX = 0x5634}, 9, 2},
    {"LD IXH,E", {0xDD, 0x63}, {.DE = 0x5678, .IX = 0x1234}, {.DE = 0x5678, .IX = 0x7834}, 9, 2},
    {"LD IXH,IXH", {0xDD, 0x64}, {.IX = 0x1234}, {.IX = 0x1234}, 9, 2},
    {"LD IXH,IXL", {0xDD, 0x65}, {.IX = 0x1234}, {.IX = 0x3434}, 9, 2},
    {"LD IXH,A", {0xDD, 0x67}, {.AF = 0x5600, .IX = 0x1234}, {.AF = 0x5600, .IX = 0x5634}, 9, 2},
    {"LD IXL,B", {0xDD, 0x68}, {.BC = 0x5678, .IX = 0x1234}, {.BC = 0x5678, .IX = 0x1256}, 9, 2},
    {"LD IXL,C", {0xDD, 0x69}, {.BC = 0x5678, .IX = 0x1234}, {.BC = 0x5678, .IX = 0x1278}, 9, 2},
    {"LD IXL,D", {0xDD, 0x6A}, {.DE = 0x5678, .IX = 0x1234}, {.DE = 0x5678, .IX = 0x1256}, 9, 2},
    {"LD IXL,E", {0xDD, 0x6B}, {.DE = 0x5678, .IX = 0x1234}, {.DE = 0x5678, .IX = 0x1278}, 9, 2},
    {"LD IXL,IXH", {0xDD, 0x6C}, {.IX = 0x1234}, {.IX = 0x1212}, 9, 2},
    {"LD IXL,IXL", {0xDD, 0x6D}, {.IX = 0x1234}, {.IX = 0x1234}, 9, 2},
    {"LD IXL,A", {0xDD, 0x6F}, {.AF = 0x5600, .IX = 0x1234}, {.AF = 0x5600, .IX = 0x1256}, 9, 2},
    {"ADD A,IXH", {0xDD, 0x84}, {.AF = 0x0100, .IX = 0x1234}, {.AF = 0x1300, .IX = 0x1234}, 9, 2},
    {"ADD A,IXL", {0xDD, 0x85}, {.AF = 0x0100, .IX = 0x1234}, {.AF = 0x3500, .IX = 0x1234}, 9, 2},
    {"ADC A,IXH", {0xDD, 0x8C}, {.AF = 0x0101, .IX = 0x1234}, {.AF = 0x1400, .IX = 0x1234}, 9, 2},
    {"ADC A,IXL", {0xDD, 0x8D}, {.AF = 0x0101, .IX = 0x1234}, {.AF = 0x3600, .IX = 0x1234}, 9, 2},
    {"SUB IXH", {0xDD, 0x94}, {.AF = 0x1200, .IX = 0x1234}, {.AF = 0x0042, .IX = 0x1234}, 9, 2},
    {"SUB IXL", {0xDD, 0x95}, {.AF = 0x3400, .IX = 0x1234}, {.AF = 0x0042, .IX = 0x1234}, 9, 2},
    {"SBC A,IXH", {0xDD, 0x9C}, {.AF = 0x1201, .IX = 0x1234}, {.AF = 0xFF93, .IX = 0x1234}, 9, 2},
    {"SBC A,IXL", {0xDD, 0x9D}, {.AF = 0x3501, .IX = 0x1234}, {.AF = 0x0042, .IX = 0x1234}, 9, 2},
    {"AND IXH", {0xDD, 0xA4}, {.AF = 0xFF00, .IX = 0x1234}, {.AF = 0x1214, .IX = 0x1234}, 9, 2},
    {"AND IXL", {0xDD, 0xA5}, {.AF = 0x0F00, .IX = 0x1234}, {.AF = 0x0410, .IX = 0x1234}, 9, 2},
    {"XOR IXH", {0xDD, 0xAC}, {.AF = 0x1200, .IX = 0x1234}, {.AF = 0x0044, .IX = 0x1234}, 9, 2},
    {"XOR IXL", {0xDD, 0xAD}, {.AF = 0x3400, .IX = 0x1234}, {.AF = 0x0044, .IX = 0x1234}, 9, 2},
    {"OR IXH", {0xDD, 0xB4}, {.AF = 0x0000, .IX = 0x1234}, {.AF = 0x1204, .IX = 0x1234}, 9, 2},
    {"OR IXL", {0xDD, 0xB5}, {.AF = 0x8000, .IX = 0x1234}, {.AF = 0xB484, .IX = 0x1234}, 9, 2},
    {"CP IXH", {0xDD, 0xBC}, {.AF = 0x1200, .IX = 0x1234}, {.AF = 0x1242, .IX = 0x1234}, 9, 2},
    {"CP IXL", {0xDD, 0xBD}, {.AF = 0x3400, .IX = 0x1234}, {.AF = 0x3442, .IX = 0x1234}, 9, 2},

    // HALT stays on the 0x76 after the prefix and gives up the rest of the frame (budget -1).
    {"DD HALT", {0xDD, 0x76}, {.IFF = 0x01}, {.IFF = 0x81}, 71600 + 1, 1},
};

// Builds the FD twin of a DD row by changing the prefix and trading the index registers, leaving
// the other instruction bytes, costs and memory as they were. StepCase holds its name as a bare
// pointer, so the new text lives in the caller's string. That string must outlive the returned
// case and stay unmodified while the case is in use.
StepCase asIyCase(const StepCase& c, std::string& name) {
    StepCase fd = c;
    name = std::string("FD form of ") + c.name;
    fd.name = name.c_str();
    fd.code[0] = 0xFD;
    // Both states are swapped, so the FD form must work on IY and leave IX at 0. For the row that
    // wraps to 0, IY becomes 0xFFFF and IY+1 is 0x0000; a decoder that still used IX would read
    // 0x0001 and miss the 0x5A.
    std::swap(fd.before.IX, fd.before.IY);
    std::swap(fd.after.IX, fd.after.IY);
    return fd;
}

// The low byte of each expected AF is the full flag byte. ADD A,(IX+2) with 0x7F + 1 gives 0x80
// and F = 0x94: sign 0x80, half carry 0x10 and overflow 0x04. INC (IX+5) makes the same change but
// keeps the carry it started with, hence 0x95. ADD IX,IX starts from F = 0xFF and ends at 0xED,
// because it clears half carry and N, sets carry and leaves the remaining flags alone.
TEST(IndexInstructions, DdResultsFlagsAndCosts) {
    for (const StepCase& c : ixCases)
        EXPECT_TRUE(stepMatches(c));
}

TEST(IndexInstructions, FdFormsWorkOnIy) {
    for (const StepCase& c : ixCases) {
        // Declared outside the call so that the text is still alive when stepMatches puts the case
        // name in a failure message.
        std::string name;
        EXPECT_TRUE(stepMatches(asIyCase(c, name)));
    }
}

// Read-modify-write at one address; JP (IX) and the register forms reach no memory at all.
TEST(IndexInstructions, MemoryTraffic) {
    // This is INC (IX-2): the displacement 0xFE is -2, so IX = 0x0001 leads to 0xFFFF. The address
    // has to wrap downwards as well as upwards.
    CpuState cpu = cpuWithCode(0x8000, {0xDD, 0x34, 0xFE});
    cpu.IX = 0x0001;
    flat_ram::memory[0xFFFF] = 0x41;
    executeOne(cpu, flat_ram::bus);
    // Three fetches are skipped: prefix, opcode and displacement. What remains must be exactly one
    // read and one write, so a second read of the operand or a write of the old value would fail.
    EXPECT_EQ(callsAfterFetch(3), (std::vector<HookCall>{readOf(0xFFFF, 0x41), writeOf(0xFFFF, 0x42)}))
        << describeTrace(flat_ram::trace);

    // These are JP (IX), ADD IX,IX, LD IXH,IXL, ADD A,IXH and LD SP,IX. The two trace entries
    // allowed for each are the fetches of the prefix and the opcode. JP (IX) in particular takes
    // its target from the register, despite the brackets in its name.
    for (uint8_t opcode : {0xE9, 0x29, 0x65, 0x84, 0xF9}) {
        cpu = cpuWithCode(0x8000, {0xDD, opcode});
        executeOne(cpu, flat_ram::bus);
        EXPECT_EQ(flat_ram::trace.size(), 2u) << describeTrace(flat_ram::trace);
    }

    // LD (IX+5),n has four bytes to fetch, with the displacement third and the immediate last.
    // Taking them the other way round would store 0x05 at 0x8F99, since 0x99 as a signed
    // displacement is -103. The single expected call also shows that the old byte is not read
    // before the store.
    cpu = cpuWithCode(0x8000, {0xDD, 0x36, 0x05, 0x99});
    cpu.IX = 0x9000;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(callsAfterFetch(4), std::vector<HookCall>{writeOf(0x9005, 0x99)})
        << "displacement before the immediate";
}

// DD HALT with the prefix at 0x7FFF: the processor waits on the 76 at 0x8000, later frames run the
// plain HALT there, and the interrupt returns to the byte after it.
TEST(IndexInstructions, PrefixedHaltWaitsOnItsOpcode) {
    // The prefix sits on the last byte below 0x8000 and the opcode on the first byte above, so a
    // PC left on the prefix or moved past the HALT is easy to tell from the right one.
    CpuState cpu = cpuWithCode(0x7FFF, {0xDD, 0x76});
    cpu.SP = 0x9000;
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, 0x8000);
    // The comparison is exact: the halt bit is set and no interrupt bit is, so the next frame has
    // nothing to wake it.
    EXPECT_EQ(cpu.IFF, IFF_HALT);

    // Dropping the first frame's fetches leaves the second frame alone in the trace. A halted
    // frame is expected to fetch the 0x76 once, not once for every four cycles.
    flat_ram::clearTrace();
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(flat_ram::trace, std::vector<HookCall>{readOf(0x8000, 0x76)})
        << "the plain HALT, without the prefix";

    // OR keeps the halt bit while it enables interrupts in mode 1, so the processor is still
    // waiting when this frame starts. PC is exactly 0x0038 afterwards, which means the interrupt
    // is taken as the frame ends and no handler code has run yet.
    cpu.IFF |= IFF_1 | IFF_IM1;
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, 0x0038);
    // The pushed return address is 0x8001, one past the HALT, with its low byte at the lower
    // address. Had 0x8000 been pushed, returning from the handler would halt again at once.
    EXPECT_EQ(flat_ram::memory[0x8FFE], 0x01);
    EXPECT_EQ(flat_ram::memory[0x8FFF], 0x80);
}

} // namespace
