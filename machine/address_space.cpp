#include "machine/address_space.h"

#include "machine/vz_machine.h"

VzMachine* runningMachine = nullptr;

// The VZ200/VZ300 address map, as the processor sees it:
//
//   0x0000-0x3FFF  system ROM ("vzrom.v20"). Reads return the image; writes are ignored.
//   0x4000-0x67FF  nothing fitted. Reads return the image (0 unless a program file was loaded
//                  there); writes are ignored.
//   0x6800-0x6FFF  keyboard matrix and output latch. A read returns the keyboard: each 0 bit in
//                  A0-A7 selects one matrix row (A0 row 0 ... A7 row 7) and the result is the AND
//                  of the selected rows, 255 when none is selected; A8-A15 play no part, so all
//                  eight pages read alike. Only while a tape is played does bit 6 carry the
//                  cassette input instead. A write stores the byte in outputLatch (bit 3 graphics
//                  mode, bit 4 colour set 1; the speaker bits 0 and 5 and the cassette output bits
//                  1 and 2 act only while the host takes their signals); the latch is never read
//                  back.
//   0x7000-0xFFFF  RAM, all of it, with no mirroring; its first 2 KB are the video memory.
//
// No device sits on the I/O ports: every input reads 255 and output goes nowhere.
constexpr uint16_t KEYBOARD_WINDOW_START = 0x6800;
constexpr uint16_t RAM_START = 0x7000;

uint8_t readKeyboardMatrix(const VzMachine& m, uint16_t address) {
    const uint8_t selected = static_cast<uint8_t>(~address);
    uint8_t value = 0xFF;
    for (int row = 0; row < 8; ++row)
        if (selected & 1 << row) value &= m.keyboardRows[row];
    return value;
}

namespace {

constexpr uint8_t CASSETTE_IN_BIT = 0x40;

// Kept out of line, so that readMemory, which the core inlines at every memory read, stays a test
// and a load: the keyboard window is read seldom next to RAM.
[[gnu::noinline]] uint8_t readKeyboardWindow(uint16_t address) {
    const VzMachine& m = *runningMachine;
    const uint8_t value = readKeyboardMatrix(m, address);
    if (m.host.cassetteIn == nullptr) return value;
    const uint8_t level = cassetteLevelAt(*m.host.cassetteIn, machineTime(m)) != 0 ? CASSETTE_IN_BIT : 0;
    return static_cast<uint8_t>((value & ~CASSETTE_IN_BIT) | level);
}

// A latch write, out of line for the same reason: RAM writes are most of them.
[[gnu::noinline]] void writeLatch(uint8_t value) {
    VzMachine& m = *runningMachine;
    // Only a write that changes a speaker or cassette bit changes their signals.
    if (m.latchLog.on && ((value ^ m.outputLatch) & LATCH_SIGNAL_BITS) != 0)
        logLatchWrite(m.latchLog, value, m.cpu.cyclesPerFrame - m.cpu.cycleBudget);
    m.outputLatch = value;
}

} // namespace

uint8_t readMemory(uint16_t address) {
    if ((address & 0xF800) == KEYBOARD_WINDOW_START) return readKeyboardWindow(address);
    return runningMachine->memoryImage[address];
}

void writeMemory(uint16_t address, uint8_t value) {
    if (address >= RAM_START)
        runningMachine->memoryImage[address] = value;
    else if (address >= KEYBOARD_WINDOW_START)
        writeLatch(value);
}

uint8_t readPort(uint16_t) {
    return 0xFF;
}

void writePort(uint16_t, uint8_t) {}
