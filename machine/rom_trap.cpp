#include "machine/rom_trap.h"

#include "core/cpu.h"
#include "machine/vz_machine.h"

namespace {

// RET, RET cc, and the second byte of RETN and RETI (ED 45, ED 4D). Read alone, 45 and 4D are
// LD B,L and LD C,L, and CB 45 or C9 after CB are bit operations: none of them leaves the
// instruction's own place, so the next fetch is never in the ROM after them from outside it.
bool returns(uint8_t opcode) {
    return opcode == 0xC9 || (opcode & 0xC7) == 0xC0 || opcode == 0x45 || opcode == 0x4D;
}

// JP (HL), JP (IX) and JP (IY) end in E9. A program may return through them (POP HL / JP (HL)),
// so they count as a return when the address follows a call in the ROM: CALL nn, CALL cc,nn or
// an RST just before it.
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
    // The ROM's handler finds no trap byte where a jump into the band landed and would name its
    // own entry; the address the program called is the one to name, on the screen too.
    if (trap.bandEntered) {
        trap.bandEntered = false;
        cpu.HL = trap.bandEnteredAt;
    }
    trap.raised = true;
    trap.raisedAddress = cpu.HL;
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

uint8_t enterRom(VzMachine& m, uint16_t address, uint8_t opcode) {
    RomTrapState& trap = m.romTrap;
    const auto previous = static_cast<uint8_t>(trap.fetchedOutside);
    trap.fetchedOutside = 0;
    if (!trap.armed || address < OPEN_ROM_CODE_BAND_START || address >= OPEN_ROM_CODE_BAND_END) return opcode;
    if (returns(previous) || (previous == 0xE9 && followsCall(m, address))) return opcode;
    trap.bandEntered = true;
    trap.bandEnteredAt = address;
    return OPEN_ROM_TRAP_BYTE;
}
