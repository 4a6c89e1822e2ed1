// The open ROM's signal to the host. When a program calls a part of the VZ system ROM that the
// open ROM does not provide, the ROM stops it and executes the trap opcode (ED FE) with the
// address the program wanted in HL; the host takes the address between frames and says so.
// With a ROM file in place the trap opcode does nothing at all, as on the specified processor.
//
// Most of the ROM is trap bytes (RST 30h), so such a call lands on one. The open ROM's own code
// sits in one band of addresses (CODE_BAND in rom/open_rom.asm), and a program that calls a VZ
// ROM routine there would run into the middle of that code; the bus therefore watches where an
// instruction fetch leaves the memory outside the ROM for the band. The ROM's entry-point jumps,
// its own code, the interrupt entry at 38h and a return (the monitor's G, the frame hook at 787Dh)
// are how the band is entered; a jump or call straight into it is taken as if a trap byte had
// been there: the bus hands the processor RST 30h in place of the opcode, and the trap names the
// address that was called.
#pragma once

#include <cstdint>

struct CpuState;
struct VzMachine;

// The open ROM's code band, first address and the one after its last; outside it the image holds
// only trap bytes and the entry-point jumps.
constexpr uint16_t OPEN_ROM_CODE_BAND_START = 0x1C00;
constexpr uint16_t OPEN_ROM_CODE_BAND_END = 0x28A7;
constexpr uint8_t OPEN_ROM_TRAP_BYTE = 0xF7; // RST 30h
// Marks RomTrapState::fetchedOutside as set (an opcode 00 included).
constexpr uint16_t FETCHED_OUTSIDE_ROM = 0x100;

struct RomTrapState {
    bool armed = false;  // the ROM image is the open ROM
    bool raised = false; // raised since the host last took it
    uint16_t raisedAddress = 0;
    // The last opcode byte fetched, with FETCHED_OUTSIDE_ROM, when it was fetched outside the
    // ROM; 0 after a fetch in the ROM.
    uint16_t fetchedOutside = 0;
    bool bandEntered = false; // a jump into the code band was turned into the trap
    uint16_t bandEnteredAt = 0;
};

// Power-on arms the trap when the ROM image is the built-in open ROM, and forgets any raised one.
// The bus's trap hook: the ED FE opcode, which counts only at the open ROM's own trap.
void romTrap(VzMachine& m, CpuState& cpu);

void armRomTrap(VzMachine& m, bool openRomInPlace);

// True, with the address, when the open ROM has raised its trap since the last call.
bool takeRomTrap(VzMachine& m, uint16_t& address);

// The bus's opcode fetch at `address` in the ROM right after one outside it (fetchedOutside set):
// the opcode to execute there, the trap byte when that step into the code band is a fault.
uint8_t enterRom(VzMachine& m, uint16_t address, uint8_t opcode);
