// Interrupt acceptance in modes 0, 1 and 2, the NMI, and dropping a maskable request.
#include <gtest/gtest.h>

#include "core/cpu.h"
#include "tests/core/flat_ram.h"

namespace {

// One acceptance: the state set up, the request raised, and the PC, SP and IFF expected
// afterwards. A wantSp equal to sp means the request is dropped, so the test then expects no hook
// call.
struct InterruptCase {
    const char* name;
    uint8_t iff;
    uint16_t request;
    uint8_t i;
    uint16_t pc, sp;
    uint16_t wantPc, wantSp;
    uint8_t wantIff;
};

// Mode-2 vector table entries used below: 0x40FE/0x40FF hold 0x5678, 0xFFFF/0x0000 hold 0x9ABC.
void loadVectorTables() {
    flat_ram::load(0x40FE, {0x78, 0x56});
    flat_ram::memory[0xFFFF] = 0xBC;
    flat_ram::memory[0x0000] = 0x9A;
}

// Rows that accept expect IFF_1 clear. An NMI also copies the old IFF_1 into IFF_2, so IFF_2 ends
// clear in one NMI row and set in the other.
const InterruptCase interruptCases[] = {
    {"mode 1 accepted", IFF_1 | IFF_IM1, INT_FRAME, 0, 0x1234, 0x8000, 0x0038, 0x7FFE, IFF_IM1 | IFF_2},
    {"mode 1 value of request ignored", IFF_1 | IFF_IM1, 0x1234, 0, 0x1234, 0x8000, 0x0038, 0x7FFE,
     IFF_IM1 | IFF_2},
    {"maskable dropped", IFF_IM1, INT_FRAME, 0, 0x1234, 0x8000, 0x1234, 0x8000, IFF_IM1},
    {"maskable dropped keeps halt", IFF_HALT | IFF_2, INT_FRAME, 0, 0x1234, 0x8000, 0x1234, 0x8000,
     IFF_HALT | IFF_2},
    {"nmi with iff1 clear", IFF_IM1 | IFF_2, INT_NMI, 0, 0x1234, 0x8000, 0x0066, 0x7FFE, IFF_IM1},
    {"nmi with iff1 set", IFF_1 | IFF_IM2, INT_NMI, 0x40, 0x1234, 0x8000, 0x0066, 0x7FFE, IFF_IM2 | IFF_2},
    {"mode 0 jumps to request", IFF_1, 0x1234, 0, 0x4321, 0x8000, 0x1234, 0x7FFE, IFF_2},
    {"mode 0 frame request", IFF_1, INT_FRAME, 0, 0x4321, 0x8000, 0x0038, 0x7FFE, IFF_2},
    {"mode 2 vector", IFF_1 | IFF_IM2, 0xABFE, 0x40, 0x1234, 0x8000, 0x5678, 0x7FFE, IFF_IM2 | IFF_2},
    {"mode 2 vector wraps", IFF_1 | IFF_IM2, 0x00FF, 0xFF, 0x1234, 0x8000, 0x9ABC, 0x7FFE, IFF_IM2 | IFF_2},
    {"mode 2 wins over mode 1", IFF_1 | IFF_IM1 | IFF_IM2, 0x00FE, 0x40, 0x1234, 0x8000, 0x5678, 0x7FFE,
     IFF_IM1 | IFF_IM2 | IFF_2},
    {"bits 3 4 kept, bit 5 cleared", IFF_1 | IFF_IM1 | 0x38, INT_FRAME, 0, 0x1234, 0x8000, 0x0038, 0x7FFE,
     IFF_IM1 | IFF_2 | 0x18},
    {"halt stepped over", IFF_1 | IFF_IM1 | IFF_HALT, INT_FRAME, 0, 0x4000, 0x8000, 0x0038, 0x7FFE,
     IFF_IM1 | IFF_2},
    {"push wraps below zero", IFF_1 | IFF_IM1, INT_FRAME, 0, 0x1234, 0x0001, 0x0038, 0xFFFF, IFF_IM1 | IFF_2},
};

TEST(Interrupt, AcceptanceTable) {
    for (const InterruptCase& k : interruptCases) {
        CpuState cpu = freshCpu();
        // This has to follow freshCpu, which zeroes memory and would wipe the vector entries.
        loadVectorTables();
        cpu.IFF = k.iff;
        cpu.I = k.i;
        cpu.PC = k.pc;
        cpu.SP = k.sp;
        const int32_t budget = cpu.cycleBudget;
        raiseInterrupt(cpu, flat_ram::bus, k.request);
        EXPECT_EQ(cpu.PC, k.wantPc) << k.name;
        EXPECT_EQ(cpu.SP, k.wantSp) << k.name;
        EXPECT_EQ(cpu.IFF, k.wantIff) << k.name;
        EXPECT_EQ(cpu.cycleBudget, budget) << k.name << ": acceptance charges nothing";
        if (k.wantSp != k.sp) {
            // A halted processor has its PC on the HALT itself, so the address pushed is one
            // further: 0x4001 for a HALT at 0x4000.
            const uint16_t pushed = (k.iff & IFF_HALT) ? k.pc + 1 : k.pc;
            // The high byte goes first, and no opcode fetch comes before it in the trace. The
            // casts wrap the stack address: with SP at 0x0001 the writes go to 0x0000 and then
            // 0xFFFF.
            EXPECT_EQ(flat_ram::trace[0], writeOf(static_cast<uint16_t>(k.sp - 1), pushed >> 8)) << k.name;
            EXPECT_EQ(flat_ram::trace[1], writeOf(static_cast<uint16_t>(k.sp - 2), pushed & 0xFF)) << k.name;
        } else {
            EXPECT_TRUE(flat_ram::trace.empty()) << k.name << ": " << describeTrace(flat_ram::trace);
        }
    }
}

TEST(Interrupt, ModeTwoReadsLowThenHighByteAfterThePush) {
    CpuState cpu = freshCpu();
    loadVectorTables();
    cpu.IFF = IFF_1 | IFF_IM2;
    cpu.I = 0xFF;
    cpu.PC = 0x1234;
    cpu.SP = 0x8000;
    // I 0xFF and the low byte 0xFF give table address 0xFFFF, so the high byte of the vector is
    // read from 0x0000.
    raiseInterrupt(cpu, flat_ram::bus, 0x12FF);
    EXPECT_EQ(flat_ram::trace, (std::vector<HookCall>{writeOf(0x7FFF, 0x12), writeOf(0x7FFE, 0x34),
                                                      readOf(0xFFFF, 0xBC), readOf(0x0000, 0x9A)}))
        << describeTrace(flat_ram::trace);
}

} // namespace
