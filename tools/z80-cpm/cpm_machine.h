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
enum class CpmEnd { Exited, Halted, TimeLimit, OutputFailed };

struct CpmCounters {
    uint64_t instructions = 0;      // counted only when asked for
    uint64_t tstates = 0;           // spent by the processor
    uint64_t printedCharacters = 0; // by BDOS function 9, each charged as one T-state
    uint64_t zeroCostFrames = 0;    // frames ended by the core's bound on zero-cost steps
    int outputError = 0;            // errno of the failed write to stdout
};

// Loads the file at 0x0100 into a freshly laid-out memory. False, with a message naming the file
// and the fault, when it cannot be opened or read, is not a regular file (a FIFO is refused
// without waiting for a writer), is empty, or does not fit below the BDOS.
bool loadCpmProgram(const std::string& path, std::string& error);

// The runner's frame: the length of the VZ's, so that the bound on zero-cost steps ends a frame
// after as many steps as it does in the emulator.
constexpr int32_t CPM_T_STATES_PER_FRAME = 71600;

// Registers as the CCP leaves them for a program: PC at 0x0100, the stack holding 0x0000.
void startCpmProgram(CpuState& cpu);

// Runs frames of cyclesPerFrame T-states in the core's frame loop, without interrupts, until the
// program ends through BDOS function 0 or warm boot, halts for good, cannot write its output, or
// has used more than maxTstates (0: no limit). Against the limit count the processor's T-states,
// one for each character that function 9 prints, and a whole frame for every frame ended by the
// bound on zero-cost steps, so that neither a string without its '$' nor a loop of prefixed
// instructions costing nothing outruns it. Instructions are counted when countInstructions is set.
CpmEnd runCpmProgram(CpuState& cpu, uint64_t maxTstates, bool countInstructions, CpmCounters& counters);
