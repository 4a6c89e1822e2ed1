// The VZ machine as the processor's bus: memory through the address map of address_space.cpp,
// the optional hardware's ports, and the open ROM's trap and its watch on jumps into the ROM's code
// band (machine/rom_trap.h), all on the machine the bus holds. The core's
// loop is instantiated for it once (pelmo_core_instances in machine/CMakeLists.txt) with these
// hooks inlined; the machine's own calls below step it.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "machine/hardware.h"
#include "machine/vz_machine.h"

struct VzBus {
    VzMachine& m;

    uint8_t read(uint16_t address) const {
        if ((address & 0xF800) == KEYBOARD_WINDOW_START) return readKeyboardWindow(m, address);
        return m.memoryImage[address];
    }
    void write(uint16_t address, uint8_t value) const {
        if (static_cast<uint16_t>(address - RAM_START) < m.ramLength)
            m.memoryImage[address] = value;
        else if ((address & 0xF800) == KEYBOARD_WINDOW_START)
            writeLatch(m, value);
    }
    // Every opcode byte: one outside the ROM is noted, and the first in the ROM after it is looked
    // at out of line (a call of a ROM routine, not the instruction loop's usual path).
    uint8_t fetchOpcode(uint16_t address) const {
        const uint8_t opcode = read(address);
        if (address >= ROM_SIZE) {
            m.romTrap.fetchedOutside = static_cast<uint16_t>(FETCHED_OUTSIDE_ROM | opcode);
            return opcode;
        }
        if (m.romTrap.fetchedOutside != 0) [[unlikely]]
            return enterRom(m, address, opcode);
        return opcode;
    }
    uint8_t in(uint16_t port) const { return readHardwarePort(m, port); }
    void out(uint16_t port, uint8_t value) const { writeHardwarePort(m, port, value); }
    void trap(CpuState& cpu) const { romTrap(m, cpu); }
};

// The core's calls on the machine's processor with the machine as its bus.
uint16_t runFrame(VzMachine& m);
uint16_t executeOne(VzMachine& m);
void raiseInterrupt(VzMachine& m, uint16_t request);
