#include "machine/address_space.h"

#include "machine/field_sync.h"
#include "machine/hardware.h"
#include "machine/vz_bus.h"

VzMachine* runningMachine = nullptr;

// The VZ200/VZ300 address map, as the processor sees it:
//
//   0x0000-0x3FFF  system ROM ("vzrom.v20"). Reads return the image; writes are ignored.
//   0x4000-0x67FF  nothing fitted. Reads return the image (0 unless a program file was loaded
//                  there); writes are ignored.
//   0x6800-0x6FFF  keyboard matrix and output latch. A read returns the keyboard: each 0 bit in
//                  A0-A7 selects one matrix row (A0 row 0 ... A7 row 7) and the result is the AND
//                  of the selected rows (a position with no key always 1, whatever a row byte
//                  restored or replayed holds), 255 when none is selected; A8-A15 play no part, so all
//                  eight pages read alike. Only while a tape is played does bit 6 carry the
//                  cassette input instead. A write stores the byte in outputLatch (bit 3 graphics
//                  mode, bit 4 colour set 1; the speaker bits 0 and 5 and the cassette output bits
//                  1 and 2 act only while the host takes their signals); the latch is never read
//                  back.
//   0x7000-0xFFFF  RAM, all of it, with no mirroring; its first 2 KB are the video memory.
//
// No device sits on the I/O ports: every input reads 255 and output goes nowhere.
//
// The optional hardware (hardware_options.h) changes this: less RAM (reads past it 255, writes
// lost), bit 7 of keyboard reads from the field sync, the joysticks on input ports 0x20-0x2F, and
// the extended graphics' control register on output ports 0x20-0x2F.
// The processor's accesses are VzBus's hooks (vz_bus.h); the functions below are the same for
// everything else that looks at the running machine's memory.

uint8_t readKeyboardMatrix(const VzMachine& m, uint16_t address) {
    const uint8_t selected = static_cast<uint8_t>(~address);
    uint8_t value = 0xFF;
    for (int row = 0; row < 8; ++row)
        if (selected & 1 << row) value &= m.keyboardRows[row] | NO_KEY_BITS[row];
    return value;
}

// Kept out of line, so that the bus's read, inlined at every memory read, stays a test and a
// load: the keyboard window is read seldom next to RAM.
[[gnu::noinline]] uint8_t readKeyboardWindow(const VzMachine& m, uint16_t address) {
    uint8_t value = readKeyboardMatrix(m, address);
    if (m.hardware.fieldSync)
        value = static_cast<uint8_t>((value & ~FIELD_SYNC_BIT) |
                                     fieldSyncBit(m.cpu.cyclesPerFrame - m.cpu.cycleBudget));
    if (m.host.cassetteIn == nullptr) return value;
    const uint8_t level = cassetteLevelAt(*m.host.cassetteIn, machineTime(m)) != 0 ? CASSETTE_IN_BIT : 0;
    return static_cast<uint8_t>((value & ~CASSETTE_IN_BIT) | level);
}

// A latch write, out of line for the same reason: RAM writes are most of them.
[[gnu::noinline]] void writeLatch(VzMachine& m, uint8_t value) {
    // Only a write that changes a speaker or cassette bit changes their signals.
    if (m.latchLog.on && ((value ^ m.outputLatch) & LATCH_SIGNAL_BITS) != 0)
        logLatchWrite(m.latchLog, value, m.cpu.cyclesPerFrame - m.cpu.cycleBudget);
    m.outputLatch = value;
}

uint8_t readMemory(uint16_t address) {
    return VzBus{*runningMachine}.read(address);
}

void writeMemory(uint16_t address, uint8_t value) {
    VzBus{*runningMachine}.write(address, value);
}

uint8_t readPort(uint16_t port) {
    return VzBus{*runningMachine}.in(port);
}

void writePort(uint16_t port, uint8_t value) {
    VzBus{*runningMachine}.out(port, value);
}
