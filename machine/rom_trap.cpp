#include "machine/rom_trap.h"

#include "core/cpu.h"
#include "machine/basic_service.h"
#include "machine/vz_machine.h"

namespace {

// A computed jump counts as a return (POP HL / JP (HL)) when the address follows a call in the
// ROM: CALL nn, CALL cc,nn or an RST just before it.
bool followsCall(const VzMachine& m, uint16_t address) {
    if (address < 3) return false;
    const uint8_t call = m.memoryImage[address - 3];
    const uint8_t rst = m.memoryImage[address - 1];
    return call == 0xCD || (call & 0xC7) == 0xC4 || (rst & 0xC7) == 0xC7;
}

} // namespace

// Only the ROM's own trap counts: the same two bytes in a program in RAM do nothing.
void romTrap(VzMachine& m, CpuState& cpu) {
    RomTrapState& trap = m.romTrap;
    const uint16_t opcodeAddress = static_cast<uint16_t>(cpu.PC - 2);
    if (!trap.armed || opcodeAddress >= ROM_SIZE) return;
    if (opcodeAddress == OPEN_ROM_BASIC_SERVICE && !trap.bandEntered) {
        serviceBasic(m, cpu);
        return;
    }
    // A jump into the band was sent to the handler at 30h, which then names its own entry; the
    // address the program called is the one to name, on the screen too.
    if (trap.bandEntered) {
        trap.bandEntered = false;
        cpu.HL = trap.bandEnteredAt;
    }
    trap.raised = true;
    trap.raisedAddress = cpu.HL;
    // The ROM writes its message at 0x7000 and leaves the graphics mode: with the extended
    // graphics that is the selected bank, while the chip shows bank 0. Bank 0 it is, then.
    if (m.hardware.extendedGraphics)
        writeGraphicsControl(m.extendedVideo, videoRam(m),
                             static_cast<uint8_t>(m.extendedVideo.control & ~3));
}

void armRomTrap(VzMachine& m, bool openRomInPlace) {
    m.romTrap = RomTrapState{};
    m.romTrap.armed = openRomInPlace;
}

bool takeRomTrap(VzMachine& m, uint16_t& address) {
    if (!m.romTrap.raised) return false;
    m.romTrap.raised = false;
    address = m.romTrap.raisedAddress;
    return true;
}

uint16_t jumpIntoCodeBand(VzMachine& m, uint16_t target, bool computed) {
    RomTrapState& trap = m.romTrap;
    if (!trap.armed || (computed && followsCall(m, target))) return target;
    trap.bandEntered = true;
    trap.bandEnteredAt = target;
    return OPEN_ROM_TRAP_VECTOR;
}
