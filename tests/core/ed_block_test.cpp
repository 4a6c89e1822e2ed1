// The repeating block instructions: repetitions run against the frame budget inside one step, 21
// T-states each and 16 for the last, and an unfinished one leaves PC on its ED prefix.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/core/flat_ram.h"

namespace {

// The instruction sits at AT with its own budget instead of a whole frame's. cpuWithCode clears
// the RAM, the trace and the port input, so a test loads its data and sets portInput after this
// call, and a second call starts with an empty trace.
CpuState blockCpu(uint8_t opcode, int32_t budget) {
    CpuState cpu = cpuWithCode(AT, {0xED, opcode});
    cpu.cycleBudget = budget;
    return cpu;
}

size_t countOf(HookKind kind) {
    size_t n = 0;
    for (const HookCall& call : flat_ram::trace)
        n += call.kind == kind;
    return n;
}

// One step of a block instruction: registers and budget going in, then what they must be
// afterwards. Another repetition starts only while the budget is above 0, so the last one may
// overdraw it: from 30, the first leaves 9 and the second leaves -12, where the step ends.
struct RepeatCase {
    const char* name;
    uint8_t opcode;
    uint16_t AF, BC, DE, HL;
    int32_t budget;
    // after the step
    uint16_t wantAF, wantBC, wantDE, wantHL;
    // A finished run of n repetitions costs n x 21 - 5, so LDIR of 5 takes 1000 down to 900. An
    // unfinished one pays the full 21 for each repetition.
    int32_t wantBudget;
    bool unfinished; // PC back on the prefix
};

// Source bytes 01 02 42 03 04 05 at 0x9000 for the compares; ports return 0xFF.
const RepeatCase repeatCases[] = {
    {"LDIR of 5 within the budget", 0xB0, 0x00FF, 5, 0xA000, 0x9000, 1000, 0x00E9, 0, 0xA005, 0x9005, 900,
     false},
    {"LDIR of 5 with 30 left", 0xB0, 0x00FF, 5, 0xA000, 0x9000, 30, 0x00ED, 3, 0xA002, 0x9002, -12, true},
    {"LDIR at a budget of 0 copies once", 0xB0, 0x0000, 5, 0xA000, 0x9000, 0, 0x0004, 4, 0xA001, 0x9001, -21,
     true},
    {"LDIR of 0x0102", 0xB0, 0x0000, 0x0102, 0xA000, 0x9000, 10000, 0x0000, 0, 0xA102, 0x9102, 10000 - 5413,
     false},
    {"LDDR of 5", 0xB8, 0x0000, 5, 0xA004, 0x9004, 1000, 0x0000, 0, 0x9FFF, 0x8FFF, 900, false},
    {"CPIR stops on a match", 0xB1, 0x4201, 10, 0, 0x9000, 1000, 0x4247, 7, 0, 0x9003, 1000 - 58, false},
    {"CPIR matching on the last byte", 0xB1, 0x4201, 3, 0, 0x9000, 1000, 0x4243, 0, 0, 0x9003, 1000 - 58,
     false},
    {"CPIR runs out of count", 0xB1, 0x7700, 2, 0, 0x9000, 1000, 0x7702, 0, 0, 0x9002, 1000 - 37, false},
    {"CPIR without a match, 30 left", 0xB1, 0x7700, 10, 0, 0x9000, 30, 0x7706, 8, 0, 0x9002, -12, true},
    {"CPDR without a match, 30 left", 0xB9, 0x7700, 10, 0, 0x9005, 30, 0x7706, 8, 0, 0x9003, -12, true},
    {"INIR of 256", 0xB2, 0x00FF, 0x0010, 0, 0x9000, 10000, 0x0042, 0x0010, 0, 0x9100, 10000 - 5371, false},
    {"INIR with 30 left", 0xB2, 0x00FF, 0x0510, 0, 0x9000, 30, 0x0002, 0x0310, 0, 0x9002, -12, true},
    {"INDR of 2", 0xBA, 0x00FF, 0x0210, 0, 0x9001, 1000, 0x0042, 0x0010, 0, 0x8FFF, 1000 - 37, false},
    {"OTIR of 3", 0xB3, 0x00FF, 0x0310, 0, 0x9000, 1000, 0x0042, 0x0010, 0, 0x9003, 1000 - 58, false},
    {"OTDR of 3", 0xBB, 0x00FF, 0x0310, 0, 0x9005, 1000, 0x0042, 0x0010, 0, 0x9002, 1000 - 58, false},
};

TEST(EdRepeat, CountsBudgetFlagsAndResumePoint) {
    for (const RepeatCase& c : repeatCases) {
        CpuState cpu = blockCpu(c.opcode, c.budget);
        flat_ram::load(0x9000, {0x01, 0x02, 0x42, 0x03, 0x04, 0x05});
        cpu.AF = c.AF, cpu.BC = c.BC, cpu.DE = c.DE, cpu.HL = c.HL;
        executeOne(cpu, flat_ram::bus);
        // Copied after the step, so the comparison is about the fields assigned below; registers
        // the table does not list are equal by construction.
        CpuState want = cpu;
        want.AF = c.wantAF, want.BC = c.wantBC, want.DE = c.wantDE, want.HL = c.wantHL;
        want.cycleBudget = c.wantBudget;
        want.PC = c.unfinished ? AT : AT + 2;
        EXPECT_EQ(describeCpu(cpu), describeCpu(want)) << c.name;
    }
}

TEST(EdRepeat, LdirCopiesInOrderAndResumesWhereItStopped) {
    CpuState cpu = blockCpu(0xB0, 30);
    flat_ram::load(0x9000, {1, 2, 3, 4, 5});
    cpu.BC = 5, cpu.DE = 0xA000, cpu.HL = 0x9000;
    executeOne(cpu, flat_ram::bus);
    ASSERT_EQ(cpu.PC, AT);
    // The prefix and opcode are fetched once for the step; each of the two repetitions then adds
    // only its read and its write.
    EXPECT_EQ(flat_ram::trace,
              (std::vector<HookCall>{readOf(AT, 0xED), readOf(AT + 1, 0xB0), readOf(0x9000, 1),
                                     writeOf(0xA000, 1), readOf(0x9001, 2), writeOf(0xA001, 2)}));
    // BC, DE and HL hold the progress, so a new budget is all that the same instruction needs to
    // copy the remaining 3 bytes.
    cpu.cycleBudget = 1000;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, AT + 2);
    EXPECT_EQ(cpu.cycleBudget, 1000 - (3 * 21 - 5));
    for (uint16_t i = 0; i < 5; ++i)
        EXPECT_EQ(flat_ram::memory[0xA000 + i], i + 1) << "byte " << i;
}

// The target starts one byte above the source, so the copy has to run from the top down: 0x9004 is
// read before 0x9003 is written over it. Going upwards would spread the first byte through the
// whole block. 0x9000 is never a target and keeps its 1.
TEST(EdRepeat, LddrMovesAnOverlappingBlockUp) {
    CpuState cpu = blockCpu(0xB8, 1000);
    flat_ram::load(0x9000, {1, 2, 3, 4, 5});
    cpu.BC = 5, cpu.DE = 0x9005, cpu.HL = 0x9004;
    executeOne(cpu, flat_ram::bus);
    const std::vector<uint8_t> moved(flat_ram::memory.begin() + 0x9000, flat_ram::memory.begin() + 0x9006);
    EXPECT_EQ(moved, (std::vector<uint8_t>{1, 1, 2, 3, 4, 5}));
}

// The count is decremented before it is tested, so BC = 0 gives 65536 repetitions and B = 0 gives
// 256. The first budget must cover 65536 x 21 - 5 = 1376251 T-states for one step to finish. With
// DE equal to HL each byte is written onto itself, and HL wraps round to where it began.
TEST(EdRepeat, ZeroCountsMeanTheFullRange) {
    CpuState cpu = blockCpu(0xB0, 2'000'000);
    cpu.BC = 0, cpu.DE = 0x9000, cpu.HL = 0x9000;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(countOf(HookKind::Write), 65536u);
    EXPECT_EQ(cpu.BC, 0);
    EXPECT_EQ(cpu.HL, 0x9000);
    EXPECT_EQ(cpu.cycleBudget, 2'000'000 - (65536 * 21 - 5));

    cpu = blockCpu(0xB2, 10000);
    cpu.BC = 0x0010, cpu.HL = 0x9000;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(countOf(HookKind::PortIn), 256u);
    EXPECT_EQ(cpu.HL, 0x9100);
    EXPECT_EQ(cpu.AF & 0xFF, 0x42);
}

// The hooks get 0x0034, C alone with a zero high byte, although B is 2 at the start. OTIR reads
// memory before it writes the port, and INIR reads the port before it writes memory.
TEST(EdRepeat, BlockIoKeepsCAsThePortAndOrdersItsHooks) {
    CpuState cpu = blockCpu(0xB3, 1000);
    flat_ram::load(0x9000, {0x11, 0x22});
    cpu.BC = 0x0234, cpu.HL = 0x9000;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(flat_ram::trace, (std::vector<HookCall>{readOf(AT, 0xED), readOf(AT + 1, 0xB3),
                                                      readOf(0x9000, 0x11), portOutOf(0x0034, 0x11),
                                                      readOf(0x9001, 0x22), portOutOf(0x0034, 0x22)}));

    cpu = blockCpu(0xB2, 1000);
    cpu.BC = 0x0234, cpu.HL = 0x9000;
    flat_ram::portInput = 0x5A;
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(flat_ram::trace,
              (std::vector<HookCall>{readOf(AT, 0xED), readOf(AT + 1, 0xB2), portInOf(0x0034, 0x5A),
                                     writeOf(0x9000, 0x5A), portInOf(0x0034, 0x5A), writeOf(0x9001, 0x5A)}));
}

// A transfer longer than a frame goes on over the following frames, and the frame interrupt is
// taken between two repetitions with the instruction's own address as the return address.
TEST(EdRepeat, LongTransferSpansFramesAndYieldsToTheInterrupt) {
    // The HALT behind LDIR holds PC at AT + 2 once the copy is done, so the rest of the last frame
    // does not run on into empty RAM.
    CpuState cpu = cpuWithCode(AT, {0xED, 0xB0, 0x76});
    for (uint16_t i = 0; i < 0x4000; ++i)
        flat_ram::memory[0x1000 + i] = static_cast<uint8_t>(i * 7);
    cpu.BC = 0x4000, cpu.DE = 0xA000, cpu.HL = 0x1000;
    int frames = 0;
    // PC stays on AT at the end of a frame while bytes remain. The limit of 10 ends the loop if
    // the copy never finishes.
    while (cpu.PC == AT && frames < 10) {
        runFrame(cpu, flat_ram::bus);
        ++frames;
    }
    EXPECT_EQ(frames, 5); // 0x4000 x 21 T-states over frames of 71600
    EXPECT_EQ(cpu.BC, 0);
    for (uint16_t i = 0; i < 0x4000; ++i)
        ASSERT_EQ(flat_ram::memory[0xA000 + i], static_cast<uint8_t>(i * 7)) << "byte " << i;

    cpu = cpuWithCode(AT, {0xED, 0xB0});
    cpu.BC = 0x4000, cpu.DE = 0xA000, cpu.HL = 0x1000;
    cpu.IFF = IFF_1 | IFF_IM1;
    runFrame(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.PC, 0x0038);
    // 3409 repetitions use 71589 of the 71600 T-states; the 11 left are still above 0, so one more
    // runs.
    EXPECT_EQ(cpu.BC, 0x4000 - 3410) << "repetitions while the budget stays above 0";
    // The pushed return address is 0x8000, low byte first: the ED prefix, so a return from the
    // interrupt goes on with the copy.
    EXPECT_EQ(flat_ram::memory[cpu.SP], 0x00);
    EXPECT_EQ(flat_ram::memory[cpu.SP + 1], 0x80);
}

} // namespace
