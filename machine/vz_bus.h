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

// Under emscripten, clang leaves write out of line at a few of its calls (RLD, RRD), and the
// address of the loop's copy of the bus that such a call takes keeps all of the running
// processor's registers in memory instead of in locals, which slows the page's loop most.
// Natively the loop is already as wanted.
#ifdef __EMSCRIPTEN__
#define VZ_BUS_WRITE_INLINE [[gnu::always_inline]]
#else
#define VZ_BUS_WRITE_INLINE
#endif

struct VzBus {
    VzMachine& m;
    // A handle on the machine, whose processor record is part of it: the loop copies the bus and
    // reaches the record through it, so that one register serves memory and record alike.
    CpuState& record() const { return m.cpu; }

    static bool inKeyboardWindow(uint16_t address) {
        return static_cast<uint16_t>(address - KEYBOARD_WINDOW_START) < KEYBOARD_WINDOW_SIZE;
    }
    uint8_t read(uint16_t address) const {
        if (inKeyboardWindow(address)) return readKeyboardWindow(m, address);
        return plainByte(address);
    }
    // Everything but the keyboard window reads as the memory image: an instruction whose bytes
    // (at most four) are all outside it is fetched from the image directly.
    bool fetchesPlainly(uint16_t pc) const {
        return static_cast<uint16_t>(pc - (KEYBOARD_WINDOW_START - 3)) >= KEYBOARD_WINDOW_SIZE + 3;
    }
    uint8_t plainByte(uint16_t address) const { return m.memoryImage[address]; }
    VZ_BUS_WRITE_INLINE void write(uint16_t address, uint8_t value) const {
        if (static_cast<uint16_t>(address - RAM_START) < m.ramLength)
            m.memoryImage[address] = value;
        else if (inKeyboardWindow(address))
            writeLatch(m, value);
    }
    // Jumps and calls: only one from outside the ROM (pc is past the instruction) into the open
    // ROM's code band is looked at, out of line; the ROM's own go on at once.
    uint16_t jump(uint16_t pc, uint16_t target, bool computed) const {
        if (static_cast<uint16_t>(target - OPEN_ROM_CODE_BAND_START) >= OPEN_ROM_CODE_BAND_SIZE ||
            static_cast<uint16_t>(pc - 1) < ROM_SIZE) [[likely]]
            return target;
        return jumpIntoCodeBand(m, target, computed);
    }
    uint8_t in(uint16_t port) const { return readHardwarePort(m, port); }
    void out(uint16_t port, uint8_t value) const { writeHardwarePort(m, port, value); }
    void trap(CpuState& cpu) const { romTrap(m, cpu); }
};

// The core's calls on the machine's processor with the machine as its bus.
uint16_t runFrame(VzMachine& m);
uint16_t executeOne(VzMachine& m);
void raiseInterrupt(VzMachine& m, uint16_t request);
