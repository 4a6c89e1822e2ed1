// The open ROM's BASIC entry on the host's side. The ROM's service loop (rom/basic.asm) runs the
// trap opcode at OPEN_ROM_BASIC_SERVICE with a service in A; the machine answers it by running
// the open BASIC's interpreter on its own memory and devices and charging what the interpreter
// spent to the frame's budget, then tells the loop in A what comes next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/rom_trap.h"

struct CpuState;
struct VzMachine;

// The service trap's address: the first instruction of the open ROM's code band.
constexpr uint16_t OPEN_ROM_BASIC_SERVICE = OPEN_ROM_CODE_BAND_START;

// Where the loop goes on when the host has set a loaded program running, and the stack it takes.
constexpr uint16_t OPEN_ROM_BASIC_RESUME = OPEN_ROM_CODE_BAND_START + 3;

// The services and the answers, as rom/basic.asm has them.
enum class BasicService : uint8_t { START, RUN, LINE, BREAK, USR_RETURN };
enum class BasicAnswer : uint8_t { GOES_ON, READS_LINE, TO_MONITOR, CALLS_USR };

// Answers one service trap; cpu is the processor's record at the trap.
void serviceBasic(VzMachine& m, CpuState& cpu);

// True when the program file's header says BASIC and the open ROM runs in place of the VZ ROM:
// Pelmo's open BASIC runs it.
bool loadsIntoOpenBasic(const VzMachine& m, const uint8_t* file, std::size_t size);
// The BASIC program the loader has put into memory runs, as RUN would; the processor goes on at
// the open ROM's service loop, whatever it was doing. Before the ROM has started its BASIC (in
// the first frame after power-on) the program is only loaded.
void runLoadedBasicProgram(VzMachine& m);

// The BREAK key: CTRL with -, which the host's Esc presses too.
constexpr uint8_t BASIC_BREAK_ROW = 5, BASIC_BREAK_BIT = 2;
