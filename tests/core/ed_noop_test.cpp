// ED second bytes without an instruction, ED ED and the trap ED FE.
#include <gtest/gtest.h>

#include <vector>

#include "tests/core/flat_ram.h"

namespace {

// Built from the gaps between the instructions. ED and FE are left out because they behave
// differently and have tests of their own.
std::vector<uint8_t> noOperationBytes() {
    std::vector<uint8_t> bytes;
    for (unsigned b = 0x00; b <= 0x3F; ++b)
        bytes.push_back(static_cast<uint8_t>(b));
    for (uint8_t b : {0x4C, 0x4E, 0x54, 0x55, 0x5C, 0x5D, 0x64, 0x65, 0x66, 0x6C, 0x6D,
                      0x6E, 0x71, 0x74, 0x75, 0x76, 0x77, 0x7C, 0x7D, 0x7E, 0x7F})
        bytes.push_back(b);
    for (unsigned b = 0x80; b <= 0x9F; ++b)
        bytes.push_back(static_cast<uint8_t>(b));
    // In 0xA0 to 0xBF the block instructions take the first four of every eight bytes, which
    // leaves the upper four, such as 0xA4 to 0xA7.
    for (unsigned base : {0xA4, 0xAC, 0xB4, 0xBC})
        for (unsigned b = base; b < base + 4; ++b)
            bytes.push_back(static_cast<uint8_t>(b));
    for (unsigned b = 0xC0; b <= 0xFF; ++b)
        if (b != 0xED && b != 0xFE) bytes.push_back(static_cast<uint8_t>(b));
    return bytes;
}

// The register pairs hold distinct nonzero values, so a stray write or a swapped pair shows up in
// the describeCpu text.
CpuState busyCpu(std::initializer_list<uint8_t> code) {
    CpuState cpu = cpuWithCode(AT, code);
    cpu.AF = 0x01FF, cpu.BC = 0x1234, cpu.DE = 0x5678, cpu.HL = 0x9ABC;
    cpu.IX = 0x1111, cpu.IY = 0x2222, cpu.SP = 0x9000, cpu.IFF = 0x43, cpu.I = 0x40;
    cpu.AF2 = 0x3333, cpu.BC2 = 0x4444, cpu.DE2 = 0x5555, cpu.HL2 = 0x6666;
    return cpu;
}

// The negate, return and interrupt-mode mirrors and ED 71 included: nothing but the two fetches.
TEST(EdNoOperation, TouchesNothingAndCostsNothing) {
    const std::vector<uint8_t> bytes = noOperationBytes();
    // Guards the list itself: 64 + 21 + 32 + 16 + 62 = 195.
    ASSERT_EQ(bytes.size(), 256u - 59u - 2u) << "every byte but the 59 instructions, ED and FE";
    for (uint8_t b : bytes) {
        CpuState cpu = busyCpu({0xED, b});
        // Taken before the step, so every field that describeCpu prints, the budget included, must
        // come through unchanged except PC.
        CpuState want = cpu;
        want.PC = AT + 2;
        EXPECT_EQ(stepCost(cpu), 0) << "ED " << int(b);
        EXPECT_EQ(describeCpu(cpu), describeCpu(want)) << "ED " << int(b);
        EXPECT_EQ(flat_ram::trace, (std::vector<HookCall>{readOf(AT, 0xED), readOf(AT + 1, b)}))
            << "ED " << int(b);
    }
}

// The first step uses up one ED only. The second step starts on the other ED and runs ED 44, which
// ends at AT + 3. With A = 1 the result is 0xFF, and F = 0x93 is S, H, N and C.
TEST(EdNoOperation, SecondEdIsReadAgainAsAPrefix) {
    CpuState cpu = busyCpu({0xED, 0xED, 0x44});
    cpu.AF = 0x0100;
    CpuState want = cpu;
    want.PC = AT + 1;
    EXPECT_EQ(stepCost(cpu), 0);
    EXPECT_EQ(describeCpu(cpu), describeCpu(want));
    EXPECT_EQ(stepCost(cpu), 8);
    EXPECT_EQ(cpu.PC, AT + 3);
    EXPECT_EQ(cpu.AF, 0xFF93) << "NEG of 1";
}

// Outside the test because trapAction is a plain function pointer, to which a lambda with captures
// does not convert.
CpuState seenByTrap;

TEST(EdTrap, CallsTheTrapHookOnceWithTheLiveState) {
    CpuState cpu = busyCpu({0xED, 0xFE});
    CpuState want = cpu;
    want.PC = AT + 2;
    // Set after busyCpu, which resets the hook to null through clear.
    flat_ram::trapAction = [](CpuState& c) { seenByTrap = c; };
    EXPECT_EQ(stepCost(cpu), 0);
    EXPECT_EQ(flat_ram::trace, (std::vector<HookCall>{readOf(AT, 0xED), readOf(AT + 1, 0xFE),
                                                      HookCall{HookKind::Trap, 0, 0}}));
    EXPECT_EQ(describeCpu(cpu), describeCpu(want)) << "the decoder itself changes nothing";
    EXPECT_EQ(describeCpu(seenByTrap), describeCpu(want)) << "PC already past the trap";

    // What the hook does to the record stays done.
    cpu = busyCpu({0xED, 0xFE});
    // The new PC must survive the end of the step, so the decoder may not put back values it held
    // before the call.
    flat_ram::trapAction = [](CpuState& c) {
        c.AF = 0x4200;
        c.PC = 0x1234;
    };
    executeOne(cpu, flat_ram::bus);
    EXPECT_EQ(cpu.AF, 0x4200);
    EXPECT_EQ(cpu.PC, 0x1234);
}

} // namespace
