#include "machine/rom_trap.h"

#include "machine/address_space.h"

namespace {

bool armed = false;
bool raised = false;
uint16_t raisedAddress = 0;

} // namespace

// Only the ROM's own trap counts: the same two bytes in a program in RAM do nothing.
void trapHook(CpuState& cpu) {
    const uint16_t opcodeAddress = static_cast<uint16_t>(cpu.PC - 2);
    if (!armed || opcodeAddress >= ROM_SIZE) return;
    raised = true;
    raisedAddress = cpu.HL;
}

void armRomTrap(bool openRomInPlace) {
    armed = openRomInPlace;
    raised = false;
}

bool takeRomTrap(uint16_t& address) {
    if (!raised) return false;
    raised = false;
    address = raisedAddress;
    return true;
}
