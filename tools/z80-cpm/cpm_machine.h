// A bare CP/M 2.2 environment for running .COM programs on the Z80 core: flat 64 KB of RAM, the
// program loaded and started at 0x0100, and a BDOS that offers console output only.
//
// Memory map:
//   0x0000  warm boot: the trap opcode ED FE; a jump or return to 0x0000 ends the run
//   0x0005  JP BDOS_ENTRY; the word at 0x0006 is therefore the top of the program area, from
//           which programs set their stack
//   0x005C  default FCB and 0x0080 command tail, both empty
//   0x0100  the program, up to BDOS_ENTRY
//   BDOS_ENTRY  ED FE (trap) then RET: the trap hook carries out the call named by C
//   0xFFFE  the return address 0x0000 pushed for the program, as the CCP would
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/cpu.h"

constexpr uint16_t CPM_PROGRAM_START = 0x0100;
constexpr uint16_t CPM_BDOS_ENTRY = 0xFE00;
constexpr size_t CPM_PROGRAM_MAX = CPM_BDOS_ENTRY - CPM_PROGRAM_START;

// How a run ended.
enum class CpmEnd { Exited, Halted, TimeLimit };

struct CpmCounters {
    uint64_t instructions = 0;
    uint64_t tstates = 0;
    uint64_t zeroCostFrames = 0; // frames ended by the core's bound on zero-cost steps
};

// Loads the file at 0x0100 into a freshly laid-out memory. False, with a message naming the file
// and the fault, when it cannot be opened or read, is empty, or does not fit below the BDOS.
bool loadCpmProgram(const std::string& path, std::string& error);

// Registers as the CCP leaves them for a program: PC at 0x0100, the stack holding 0x0000.
void startCpmProgram(CpuState& cpu);

// Runs frames of cyclesPerFrame T-states, without interrupts, until the program ends through BDOS
// function 0 or warm boot, halts for good, or has used more than maxTstates (0: no limit). A frame
// ended by the bound on zero-cost steps counts as a whole frame against the limit, so that a loop
// of prefixed instructions costing nothing is stopped like any other runaway.
CpmEnd runCpmProgram(CpuState& cpu, uint64_t maxTstates, CpmCounters& counters);
