// Unprefixed loads, exchanges and stack instructions: what moves where, in which memory order, at
// which cost, and how addresses wrap at the top of memory.
#include <gtest/gtest.h>

#include "tests/core/flat_ram.h"
#include "tests/core/step_case.h"

namespace {

// Every LD r,r' against a model: only the destination changes, F never, and (HL) is one access.
TEST(Loads, EveryRegisterToRegisterLoad) {
    for (unsigned opcode = 0x40; opcode < 0x80; ++opcode) {
        if (opcode == 0x76) continue; // HALT
        // Bits 5-3 name the destination and bits 2-0 the source, numbered B, C, D, E, H, L, (HL),
        // A from 0 to 7. Opcode 0x46 gives d = 0 and s = 6, which is LD B,(HL).
        const unsigned d = (opcode >> 3) & 7, s = opcode & 7;
        CpuState cpu = cpuWithCode(0x8000, {static_cast<uint8_t>(opcode)});
        // The eight register bytes and the memory byte 0x5A all differ, so a load from the wrong
        // source cannot pass by luck. HL also points well away from the code at 0x8000.
        cpu.AF = 0xA1D7, cpu.BC = 0xB2C3, cpu.DE = 0xD4E5, cpu.HL = 0x9876;
        flat_ram::memory[0x9876] = 0x5A;
        // The model is copied and v taken before the step runs, so both hold the old values. LD
        // H,L (0x65) takes v = 0x76 and expects HL = 0x7676, with L unchanged.
        CpuState want = cpu;
        const uint8_t v = operandOf(cpu, s);
        switch (d) {
        case 0: want.BC = static_cast<uint16_t>(v << 8 | (want.BC & 0xFF)); break;
        case 1: want.BC = static_cast<uint16_t>((want.BC & 0xFF00) | v); break;
        case 2: want.DE = static_cast<uint16_t>(v << 8 | (want.DE & 0xFF)); break;
        case 3: want.DE = static_cast<uint16_t>((want.DE & 0xFF00) | v); break;
        case 4: want.HL = static_cast<uint16_t>(v << 8 | (want.HL & 0xFF)); break;
        case 5: want.HL = static_cast<uint16_t>((want.HL & 0xFF00) | v); break;
        // A store to (HL) changes no register; the written byte is checked through the trace
        // below.
        case 6: break;
        default: want.AF = static_cast<uint16_t>(v << 8 | (want.AF & 0xFF)); break;
        }
        want.PC = 0x8001;
        const bool memory = d == 6 || s == 6;
        want.cycleBudget -= memory ? 7 : 4;
        executeOne(cpu, flat_ram::bus);
        EXPECT_EQ(describeCpu(cpu), describeCpu(want)) << std::hex << "opcode " << opcode;
        // The opcode fetch comes first and at most one data access follows, since s and d are
        // never both 6 here. The address is the literal 0x9876, so LD H,(HL) and LD L,(HL) must
        // read through the old HL.
        std::vector<HookCall> calls{readOf(0x8000, static_cast<uint8_t>(opcode))};
        if (s == 6) calls.push_back(readOf(0x9876, 0x5A));
        if (d == 6) calls.push_back(writeOf(0x9876, v));
        EXPECT_EQ(flat_ram::trace, calls)
            << std::hex << "opcode " << opcode << ": " << describeTrace(flat_ram::trace);
    }
}

TEST(Loads, ImmediatesAndIndirectAccumulator) {
    // A register left out of a row takes its default, 0 or 0xF000 for SP, in the expected state
    // too. That is why LD A,(BC) names BC again on the right. Immediate words are stored low byte
    // first: 0x34, 0x12 loads 0x1234. The empty braces before a list of expected bytes fill the
    // place of the initial memory.
    const StepCase cases[] = {
        {"LD B,n", {0x06, 0x12}, {}, {.BC = 0x1200}, 7, 2},
        {"LD C,n", {0x0E, 0x34}, {.BC = 0x1200}, {.BC = 0x1234}, 7, 2},
        {"LD D,n", {0x16, 0x56}, {}, {.DE = 0x5600}, 7, 2},
        {"LD E,n", {0x1E, 0x78}, {}, {.DE = 0x0078}, 7, 2},
        {"LD H,n", {0x26, 0x9A}, {}, {.HL = 0x9A00}, 7, 2},
        {"LD L,n", {0x2E, 0xBC}, {}, {.HL = 0x00BC}, 7, 2},
        {"LD A,n keeps F", {0x3E, 0xDE}, {.AF = 0x00FF}, {.AF = 0xDEFF}, 7, 2},
        {"LD (HL),n", {0x36, 0x77}, {.HL = 0x9000}, {.HL = 0x9000}, 10, 2, {}, {{0x9000, 0x77}}},
        {"LD BC,nn", {0x01, 0x34, 0x12}, {}, {.BC = 0x1234}, 10, 3},
        {"LD DE,nn", {0x11, 0x34, 0x12}, {}, {.DE = 0x1234}, 10, 3},
        {"LD HL,nn", {0x21, 0x34, 0x12}, {}, {.HL = 0x1234}, 10, 3},
        {"LD SP,nn", {0x31, 0x34, 0x12}, {}, {.SP = 0x1234}, 10, 3},
        {"LD (BC),A",
         {0x02},
         {.AF = 0x4200, .BC = 0x9000},
         {.AF = 0x4200, .BC = 0x9000},
         7,
         1,
         {},
         {{0x9000, 0x42}}},
        {"LD (DE),A",
         {0x12},
         {.AF = 0x4200, .DE = 0x9001},
         {.AF = 0x4200, .DE = 0x9001},
         7,
         1,
         {},
         {{0x9001, 0x42}}},
        {"LD A,(BC)", {0x0A}, {.BC = 0x9000}, {.AF = 0x6600, .BC = 0x9000}, 7, 1, {{0x9000, 0x66}}},
        {"LD A,(DE)", {0x1A}, {.DE = 0x9000}, {.AF = 0x6600, .DE = 0x9000}, 7, 1, {{0x9000, 0x66}}},
        {"LD (nn),A", {0x32, 0x00, 0x90}, {.AF = 0x4200}, {.AF = 0x4200}, 13, 3, {}, {{0x9000, 0x42}}},
        {"LD A,(nn)", {0x3A, 0x00, 0x90}, {}, {.AF = 0x6600}, 13, 3, {{0x9000, 0x66}}},
        {"LD HL,(nn)", {0x2A, 0x00, 0x90}, {}, {.HL = 0x2211}, 16, 3, {{0x9000, 0x11}, {0x9001, 0x22}}},
        {"LD SP,HL", {0xF9}, {.HL = 0x1234}, {.HL = 0x1234, .SP = 0x1234}, 6, 1},
        {"INC BC wraps", {0x03}, {.BC = 0xFFFF}, {.BC = 0x0000}, 6, 1},
        {"INC DE", {0x13}, {.AF = 0x00FF, .DE = 0x00FF}, {.AF = 0x00FF, .DE = 0x0100}, 6, 1},
        {"INC HL", {0x23}, {.HL = 0x7FFF}, {.HL = 0x8000}, 6, 1},
        {"INC SP", {0x33}, {.SP = 0xFFFF}, {.SP = 0x0000}, 6, 1},
        {"DEC BC wraps", {0x0B}, {.BC = 0x0000}, {.BC = 0xFFFF}, 6, 1},
        {"DEC DE", {0x1B}, {.DE = 0x0100}, {.DE = 0x00FF}, 6, 1},
        {"DEC HL", {0x2B}, {.HL = 0x8000}, {.HL = 0x7FFF}, 6, 1},
        {"DEC SP", {0x3B}, {.AF = 0x0000, .SP = 0x0001}, {.SP = 0x0000}, 6, 1},
    };
    // EXPECT_TRUE lets the loop go on after a failing row, and stepMatches sets the registers
    // afresh for each one.
    for (const StepCase& k : cases)
        EXPECT_TRUE(stepMatches(k));
}

TEST(Loads, WordStoreAtTopOfMemoryWraps) {
    CpuState cpu = cpuWithCode(0x8000, {0x22, 0xFF, 0xFF}); // LD (0xFFFF),HL
    cpu.HL = 0xABCD;
    EXPECT_EQ(stepCost(cpu), 16);
    // The operand bytes are fetched before the stores. L goes to 0xFFFF first, then H to the next
    // address, which wraps to 0x0000.
    EXPECT_EQ(flat_ram::trace,
              (std::vector<HookCall>{readOf(0x8000, 0x22), readOf(0x8001, 0xFF), readOf(0x8002, 0xFF),
                                     writeOf(0xFFFF, 0xCD), writeOf(0x0000, 0xAB)}))
        << describeTrace(flat_ram::trace);
}

TEST(Loads, WordLoadAtTopOfMemoryWraps) {
    CpuState cpu = cpuWithCode(0x8000, {0x2A, 0xFF, 0xFF}); // LD HL,(0xFFFF)
    flat_ram::memory[0xFFFF] = 0x34;
    flat_ram::memory[0x0000] = 0x12;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.HL, 0x1234);
    // Entries 0 to 2 are the opcode and its two address bytes, so the data reads start at 3, low
    // byte first.
    EXPECT_EQ(flat_ram::trace[3], readOf(0xFFFF, 0x34));
    EXPECT_EQ(flat_ram::trace[4], readOf(0x0000, 0x12));
}

TEST(Exchanges, RegisterSwaps) {
    // All eight pairs start with different values, so a swap with the wrong partner shows in the
    // comparison. IX is set as well, to catch an exchange that disturbs it.
    const auto setUp = [](uint8_t opcode) {
        CpuState cpu = cpuWithCode(0x8000, {opcode});
        cpu.AF = 0x1111, cpu.BC = 0x2222, cpu.DE = 0x3333, cpu.HL = 0x4444;
        cpu.AF2 = 0x5555, cpu.BC2 = 0x6666, cpu.DE2 = 0x7777, cpu.HL2 = 0x8888;
        cpu.IX = 0x9999;
        return cpu;
    };
    struct Case {
        const char* name;
        uint8_t opcode;
        uint16_t AF, BC, DE, HL, AF2, BC2, DE2, HL2;
    };
    // Each row lists the whole state after the swap. EX AF,AF' trades the 0x1111 and 0x5555
    // columns, EXX trades the other three pairs and leaves both AFs, and EX DE,HL stays within the
    // main set.
    const Case cases[] = {
        {"EX AF,AF'", 0x08, 0x5555, 0x2222, 0x3333, 0x4444, 0x1111, 0x6666, 0x7777, 0x8888},
        {"EXX", 0xD9, 0x1111, 0x6666, 0x7777, 0x8888, 0x5555, 0x2222, 0x3333, 0x4444},
        {"EX DE,HL", 0xEB, 0x1111, 0x2222, 0x4444, 0x3333, 0x5555, 0x6666, 0x7777, 0x8888},
    };
    for (const Case& k : cases) {
        CpuState cpu = setUp(k.opcode);
        CpuState want = cpu;
        want.AF = k.AF, want.BC = k.BC, want.DE = k.DE, want.HL = k.HL;
        want.AF2 = k.AF2, want.BC2 = k.BC2, want.DE2 = k.DE2, want.HL2 = k.HL2;
        want.PC = 0x8001;
        want.cycleBudget -= 4;
        executeOne(cpu, flat_ram::bus);
        EXPECT_EQ(describeCpu(cpu), describeCpu(want)) << k.name;
        EXPECT_EQ(flat_ram::trace.size(), 1u) << k.name;
    }
}

TEST(Exchanges, ExStackTopLowByteFirstAndWraps) {
    struct Case {
        uint16_t sp, upper;
    };
    // The second case puts the low byte at 0xFFFF, so its high byte has to come from 0x0000 and
    // not from beyond the 64K memory.
    for (const Case& k : {Case{0x9000, 0x9001}, Case{0xFFFF, 0x0000}}) {
        CpuState cpu = cpuWithCode(0x8000, {0xE3});
        cpu.HL = 0x1234, cpu.SP = k.sp;
        flat_ram::memory[k.sp] = 0xCD;
        flat_ram::memory[k.upper] = 0xAB;
        EXPECT_EQ(stepCost(cpu), 19);
        EXPECT_EQ(cpu.HL, 0xABCD);
        EXPECT_EQ(cpu.SP, k.sp);
        // Each byte is read and then overwritten before the next one is touched. With HL = 0x1234
        // the low address gives 0xCD and takes 0x34, then the upper gives 0xAB and takes 0x12.
        EXPECT_EQ(flat_ram::trace,
                  (std::vector<HookCall>{readOf(0x8000, 0xE3), readOf(k.sp, 0xCD), writeOf(k.sp, 0x34),
                                         readOf(k.upper, 0xAB), writeOf(k.upper, 0x12)}))
            << describeTrace(flat_ram::trace);
    }
}

TEST(Stack, PushAndPopEveryPair) {
    struct Case {
        const char* name;
        uint8_t push, pop;
        // A pointer to member lets one loop body set and read whichever pair the row names.
        uint16_t CpuState::*pair;
    };
    const Case cases[] = {{"BC", 0xC5, 0xC1, &CpuState::BC},
                          {"DE", 0xD5, 0xD1, &CpuState::DE},
                          {"HL", 0xE5, 0xE1, &CpuState::HL},
                          {"AF", 0xF5, 0xF1, &CpuState::AF}};
    for (const Case& k : cases) {
        // Both instructions are placed together, so the second stepCost below carries on at 0x8001
        // with the POP.
        CpuState cpu = cpuWithCode(0x8000, {k.push, k.pop});
        cpu.SP = 0x9000;
        cpu.*k.pair = 0x12FF; // POP AF must restore all eight bits of F
        EXPECT_EQ(stepCost(cpu), 11) << k.name;
        EXPECT_EQ(flat_ram::trace[1], writeOf(0x8FFF, 0x12)) << k.name << ": high byte first";
        EXPECT_EQ(flat_ram::trace[2], writeOf(0x8FFE, 0xFF)) << k.name;
        EXPECT_EQ(cpu.SP, 0x8FFE) << k.name;
        // Clearing the pair means the value found after the POP must have come from the stack.
        cpu.*k.pair = 0;
        // Without this the PUSH entries would stay in front, and indexes 1 and 2 would still show
        // its writes instead of the POP's reads.
        flat_ram::clearTrace();
        EXPECT_EQ(stepCost(cpu), 10) << k.name;
        EXPECT_EQ(cpu.*k.pair, 0x12FF) << k.name;
        EXPECT_EQ(cpu.SP, 0x9000) << k.name;
        EXPECT_EQ(flat_ram::trace[1], readOf(0x8FFE, 0xFF)) << k.name << ": low byte first";
        EXPECT_EQ(flat_ram::trace[2], readOf(0x8FFF, 0x12)) << k.name;
    }
}

TEST(Stack, PushAndPopWrapAroundMemory) {
    CpuState cpu = cpuWithCode(0x8000, {0xC5}); // PUSH BC with SP = 0
    cpu.BC = 0xABCD, cpu.SP = 0x0000;
    executeOne(cpu, flat_ram::bus);
    // SP drops before each write: from 0 to 0xFFFF for B, then to 0xFFFE for C, where it stays.
    EXPECT_EQ(flat_ram::trace[1], writeOf(0xFFFF, 0xAB));
    EXPECT_EQ(flat_ram::trace[2], writeOf(0xFFFE, 0xCD));
    EXPECT_EQ(cpu.SP, 0xFFFE);

    cpu = cpuWithCode(0x8000, {0xD1}); // POP DE with SP = 0xFFFF
    cpu.SP = 0xFFFF;
    flat_ram::memory[0xFFFF] = 0x34;
    flat_ram::memory[0x0000] = 0x12;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.DE, 0x1234);
    EXPECT_EQ(cpu.SP, 0x0001);
}

} // namespace
