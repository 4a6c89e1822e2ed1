#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/vz_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using AddressSpace = MachineTest;

TEST_F(AddressSpace, ReadsServeTheImageOutsideTheKeyboardWindow) {
    machine.memoryImage[0x4000] = 0x11;
    machine.memoryImage[0x67FF] = 0x22;
    machine.memoryImage[0x7000] = 0x33;
    machine.memoryImage[0xFFFF] = 0x44;
    struct Case {
        uint16_t address;
        uint8_t wanted;
    };
    const Case cases[] = {
        {0x0000, testRom[0]},
        {0x1234, testRom[0x1234]},
        {0x3FFF, testRom[0x3FFF]},
        {0x4000, 0x11},
        {0x5000, 0x00},
        {0x67FF, 0x22},
        {0x7000, 0x33},
        {0x8000, 0x00},
        {0xFFFF, 0x44},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readMemory(c.address), c.wanted) << "read of 0x" << std::hex << c.address;
}

TEST_F(AddressSpace, WritesBelowTheWindowAreIgnoredAndRamKeepsThem) {
    struct Case {
        uint16_t address;
        bool stored;
    };
    const Case cases[] = {
        {0x0000, false}, {0x3FFF, false}, {0x4000, false}, {0x67FF, false},
        {0x7000, true},  {0x77FF, true},  {0x7800, true},  {0xFFFF, true},
    };
    for (const Case& c : cases) {
        const uint8_t before = readMemory(c.address);
        writeMemory(c.address, static_cast<uint8_t>(before ^ 0xA5));
        const uint8_t wanted = c.stored ? static_cast<uint8_t>(before ^ 0xA5) : before;
        EXPECT_EQ(readMemory(c.address), wanted) << "after a write to 0x" << std::hex << c.address;
        EXPECT_EQ(machine.memoryImage[c.address], wanted) << "image at 0x" << std::hex << c.address;
    }
    EXPECT_EQ(machine.outputLatch, 0) << "no write outside the window may reach the latch";
}

TEST_F(AddressSpace, WindowWritesSetTheLatchAndReadsReturnTheKeyboard) {
    for (int i = 0; i < 8; ++i)
        machine.keyboardRows[i] = 0x3F;
    struct Case {
        uint16_t address;
        uint8_t value;
    };
    const Case cases[] = {{0x6800, 0x08}, {0x6ABC, 0x18}, {0x6FFF, 0x00}, {0x6C00, 0xE7}};
    for (const Case& c : cases) {
        writeMemory(c.address, c.value);
        EXPECT_EQ(machine.outputLatch, c.value) << "latch after writing to 0x" << std::hex << c.address;
        EXPECT_EQ(readMemory(c.address), readKeyboardMatrix(machine, c.address))
            << "read of 0x" << std::hex << c.address;
        EXPECT_EQ(machine.memoryImage[c.address], 0) << "the window stores nothing in memory";
    }
}

// With row k holding only bit k clear, the read of low byte a clears exactly the bits of the rows
// that a selects, so every read must give a back: this checks all 256 row selections on all
// eight pages of the window.
TEST_F(AddressSpace, EveryRowSelectionOnEveryPage) {
    for (int row = 0; row < 8; ++row)
        machine.keyboardRows[row] = static_cast<uint8_t>(~(1 << row));
    for (int page = 0x68; page <= 0x6F; ++page) {
        for (int low = 0; low < 256; ++low) {
            const uint16_t address = static_cast<uint16_t>(page << 8 | low);
            ASSERT_EQ(readMemory(address), low) << "read of 0x" << std::hex << address;
        }
    }
}

TEST_F(AddressSpace, NamedRowSelections) {
    const uint8_t rows[8] = {0x3E, 0x3D, 0x3B, 0x37, 0x2F, 0x1F, 0x3F, 0x1E};
    for (int row = 0; row < 8; ++row)
        machine.keyboardRows[row] = rows[row];
    EXPECT_EQ(readMemory(0x68FF), 0xFF) << "no row selected";
    EXPECT_EQ(readMemory(0x6800), 0x00) << "all rows";
    EXPECT_EQ(readMemory(0x6FFE), 0x3E) << "row 0 alone";
    EXPECT_EQ(readMemory(0x6B7F), 0x1E) << "row 7 alone";
    EXPECT_EQ(readMemory(0x6DFC), 0x3C) << "rows 0 and 1";
}

// Every key reads as up from power-on, before any scan (the window may never be the active one);
// a position with no key reads as up whatever its row byte holds, as one restored or replayed
// from an older file may hold 0 there.
TEST_F(AddressSpace, KeysReadAsUpBeforeTheFirstScanAndPositionsWithoutAKeyAlways) {
    EXPECT_EQ(readMemory(0x6800), 0x3F) << "all rows";
    EXPECT_EQ(readMemory(0x68FE), 0x3F) << "row 0";
    EXPECT_EQ(readMemory(0x68FF), 0xFF) << "no row";
    std::fill_n(machine.keyboardRows, 8, 0x00);
    struct Case {
        uint16_t address;
        uint8_t value;
    };
    const Case cases[] = {{0x68FE, 0x04}, {0x68FD, 0x00}, {0x68F7, 0x04},
                          {0x68EF, 0x04}, {0x68E6, 0x04}, {0x6800, 0x00}};
    for (const Case& c : cases)
        EXPECT_EQ(readMemory(c.address), c.value) << std::hex << c.address;
}

TEST_F(AddressSpace, PortsHaveNoDevice) {
    for (int port = 0; port < 256; ++port) {
        writePort(static_cast<uint16_t>(port), 0x5A);
        ASSERT_EQ(readPort(static_cast<uint16_t>(port)), 0xFF) << "port " << port;
    }
    EXPECT_EQ(machine.outputLatch, 0);
}

// The processor reaches the map only through the hooks: a program in RAM tries the ROM, the
// empty area, the latch and the RAM, reads a port and the keyboard, and halts.
TEST_F(AddressSpace, TheProcessorSeesTheMapThroughTheHooks) {
    const uint8_t program[] = {
        0x3E, 0x5A,       // LD A,5Ah
        0x32, 0x00, 0x10, // LD (1000h),A   ROM: ignored
        0x32, 0x00, 0x50, // LD (5000h),A   nothing fitted: ignored
        0x32, 0x00, 0x90, // LD (9000h),A   RAM
        0x3E, 0x18,       // LD A,18h
        0x32, 0x34, 0x6A, // LD (6A34h),A   latch
        0xDB, 0x12,       // IN A,(12h)
        0x32, 0x01, 0x90, // LD (9001h),A   255 from the port
        0x3A, 0xFE, 0x68, // LD A,(68FEh)   keyboard row 0
        0x32, 0x02, 0x90, // LD (9002h),A
        0x76,             // HALT
    };
    std::copy(std::begin(program), std::end(program), machine.memoryImage + 0x8000);
    machine.keyboardRows[0] = 0x2B;
    machine.cpu.PC = 0x8000;
    runFrame(machine);
    EXPECT_EQ(machine.memoryImage[0x1000], testRom[0x1000]);
    EXPECT_EQ(machine.memoryImage[0x5000], 0x00);
    EXPECT_EQ(machine.memoryImage[0x9000], 0x5A);
    EXPECT_EQ(machine.outputLatch, 0x18);
    EXPECT_EQ(machine.memoryImage[0x6A34], 0x00);
    EXPECT_EQ(machine.memoryImage[0x9001], 0xFF);
    EXPECT_EQ(machine.memoryImage[0x9002], 0x2F) << "bit 2 of row 0 has no key: it reads as up";
    EXPECT_EQ(machine.cpu.PC, 0x8000 + sizeof program - 1) << describeCpu(machine.cpu);
}

// LD SP,9800h; CALL 68FDh; HALT: with a RET read from the keyboard at 68FDh (row 1, a key at every
// position), the call comes back.
const std::vector<uint8_t> CALL_INTO_THE_WINDOW = {0x31, 0x00, 0x98, 0xCD, 0xFD, 0x68, 0x76};

// An instruction's bytes in the keyboard window are the keyboard's, whether the window holds its
// opcode or only an operand, and a step made there counts as any other: its cost, its HALT, its
// zero cost. Every row holds the same byte, and each byte here has the bit of the positions with
// no key set, so every address of the window gives it.
TEST_F(AddressSpace, InstructionBytesInTheKeyboardWindowAreTheKeyboard) {
    struct Case {
        const char* what;
        uint16_t start;
        std::vector<uint8_t> bytes; // at start
        uint8_t rows;
        int32_t budget;
        uint16_t pc; // at the end
        int32_t spent, zeroCost;
        bool halted;
    };
    const Case cases[] = {
        {"an opcode", 0x8000, CALL_INTO_THE_WINDOW, 0xC9, 1000, 0x8006, 41, 0, true},
        // JP 8000h from 67FEh, its high byte read at 6800h; HALT at 8000h
        {"an operand", 0x67FE, {0xC3, 0x00}, 0x80, 1000, 0x8000, 14, 0, true},
        {"a HALT", 0x6900, {}, 0x76, 1000, 0x6900, 4, 0, true},
        // To the end of the window, a zero-cost step on every byte (the second ED of ED ED is
        // fetched again as a prefix) but the seven 0xFF of the pages' last addresses, which no
        // row answers (ED FF takes both bytes); then NOPs from video memory
        {"zero-cost steps", 0x6900, {}, 0xED, 8, 0x7003, 12, 0x7000 - 0x6900 - 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(machine.memoryImage + 0x7000, machine.memoryImage + 0x7010, 0x00);
        machine.memoryImage[0x8000] = 0x76;
        std::copy(c.bytes.begin(), c.bytes.end(), machine.memoryImage + c.start);
        std::fill(std::begin(machine.keyboardRows), std::end(machine.keyboardRows), c.rows);
        machine.cpu.PC = c.start;
        machine.cpu.IFF = 0;
        machine.cpu.cycleBudget = c.budget;
        VzBus bus{machine};
        const FrameSteps steps = runSteps(machine.cpu, bus);
        EXPECT_EQ(machine.cpu.PC, c.pc) << describeCpu(machine.cpu);
        EXPECT_EQ(steps.spent, c.spent);
        EXPECT_EQ(steps.zeroCostSteps, c.zeroCost);
        EXPECT_EQ((machine.cpu.IFF & IFF_HALT) != 0, c.halted);
    }
}

// The same in steps, as the debugger makes them.
TEST_F(AddressSpace, AStepFetchesItsOpcodeFromTheKeyboardWindow) {
    std::copy(CALL_INTO_THE_WINDOW.begin(), CALL_INTO_THE_WINDOW.end(), machine.memoryImage + 0x8000);
    machine.keyboardRows[1] = 0xC9; // RET, at 68FDh
    machine.cpu.PC = 0x8000;
    for (int i = 0; i < 3; ++i)
        executeOne(machine);
    EXPECT_EQ(machine.cpu.PC, 0x8006) << describeCpu(machine.cpu);
}

} // namespace
