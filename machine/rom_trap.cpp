#include "machine/rom_trap.h"

#include "machine/vz_machine.h"

// Only the ROM's own trap counts: the same two bytes in a program in RAM do nothing.
void romTrap(VzMachine& m, CpuState& cpu) {
    RomTrapState& trap = m.romTrap;
    const uint16_t opcodeAddress = static_cast<uint16_t>(cpu.PC - 2);
    if (!trap.armed || opcodeAddress >= ROM_SIZE) return;
    trap.raised = true;
    trap.raisedAddress = cpu.HL;
}

void armRomTrap(VzMachine& m, bool openRomInPlace) {
    m.romTrap.armed = openRomInPlace;
    m.romTrap.raised = false;
}

bool takeRomTrap(VzMachine& m, uint16_t& address) {
    if (!m.romTrap.raised) return false;
    m.romTrap.raised = false;
    address = m.romTrap.raisedAddress;
    return true;
}
