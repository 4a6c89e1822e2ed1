// The open ROM's signal to the host. When a program calls a part of the VZ system ROM that the
// open ROM does not provide, the ROM stops it and executes the trap opcode (ED FE) with the
// address the program wanted in HL; the host takes the address between frames and says so.
// With a ROM file in place the trap opcode does nothing at all, as on the specified processor.
//
// Most of the ROM is trap bytes (RST 30h), so such a call lands on one. The open ROM's own code
// sits in one band of addresses (CODE_BAND in rom/open_rom.asm), and a program that calls a VZ
// ROM routine there would run into the middle of that code; the bus therefore looks at every jump
// and call into the band. The ROM's entry-point jumps, its own code, the interrupt entry at 38h
// and a return (the monitor's G, the frame hook at 787Dh, a program's interrupt handler) are how
// the band is entered; a JP or CALL from outside the ROM straight into it goes to the trap's
// entry at 30h instead, and the trap names the address that was called. JP (HL), JP (IX) and
// JP (IY) are also a way to return, and count as one where the address follows a call in the
// ROM. A return (RET, RETI, a pushed address and RET) is not looked at, so as not to cost every
// instruction: an interrupt handler returns to wherever the band was interrupted.
#pragma once

#include <cstdint>

struct CpuState;
struct VzMachine;

// The open ROM's code band, first address and the one after its last; outside it the image holds
// only trap bytes and the entry-point jumps.
constexpr uint16_t OPEN_ROM_CODE_BAND_START = 0x1C00;
constexpr uint16_t OPEN_ROM_CODE_BAND_END = 0x28A7;
constexpr uint16_t OPEN_ROM_CODE_BAND_SIZE = OPEN_ROM_CODE_BAND_END - OPEN_ROM_CODE_BAND_START;
constexpr uint16_t OPEN_ROM_TRAP_VECTOR = 0x0030;

struct RomTrapState {
    bool armed = false;  // the ROM image is the open ROM
    bool raised = false; // raised since the host last took it
    uint16_t raisedAddress = 0;
    bool bandEntered = false; // a jump into the code band was sent to the trap
    uint16_t bandEnteredAt = 0;
};

// Power-on arms the trap when the ROM image is the built-in open ROM, and forgets any raised one.
// The bus's trap hook: the ED FE opcode, which counts only at the open ROM's own trap. With the
// extended graphics it selects bank 0, where the chip shows the message the ROM then writes.
void romTrap(VzMachine& m, CpuState& cpu);

void armRomTrap(VzMachine& m, bool openRomInPlace);

// True, with the address, when the open ROM has raised its trap since the last call.
bool takeRomTrap(VzMachine& m, uint16_t& address);

// The bus's jump hook for a jump from outside the ROM to a target in the code band: where the
// processor goes, the trap's entry when the jump is a program's call into the band.
uint16_t jumpIntoCodeBand(VzMachine& m, uint16_t target, bool computed);
