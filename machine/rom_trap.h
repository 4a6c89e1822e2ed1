// The open ROM's signal to the host. When a program calls a part of the VZ system ROM that the
// open ROM does not provide, the ROM stops it and executes the trap opcode (ED FE) with the
// address the program wanted in HL; the host takes the address between frames and says so.
// With a ROM file in place the trap opcode does nothing at all, as on the specified processor.
#pragma once

#include <cstdint>

struct CpuState;
struct VzMachine;

struct RomTrapState {
    bool armed = false;  // the ROM image is the open ROM
    bool raised = false; // raised since the host last took it
    uint16_t raisedAddress = 0;
};

// Power-on arms the trap when the ROM image is the built-in open ROM, and forgets any raised one.
// The bus's trap hook: the ED FE opcode, which counts only at the open ROM's own trap.
void romTrap(VzMachine& m, CpuState& cpu);

void armRomTrap(VzMachine& m, bool openRomInPlace);

// True, with the address, when the open ROM has raised its trap since the last call.
bool takeRomTrap(VzMachine& m, uint16_t& address);
