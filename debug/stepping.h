// When a step over, a step out or a run to an address is finished, decided from the processor's
// state alone: the machine runs instruction by instruction and asks after each one.
//
// Step over runs a CALL or RST until the stack is back where it was (so a routine that returns
// past inline data bytes, or a recursive one, still stops in the caller); LDIR and the other
// repeating block instructions and HALT run until PC is past them. Step out runs until a RET,
// RETI or RETN pops the return address of the routine PC is in: a return taken while SP is at or
// above SP at the start. Interrupt handlers entered meanwhile return below that and do not count.
// "At or above" is measured as the stack's depth, with wrap-around: a CALL with SP at 0x0000
// pushes to 0xFFFE, which is deeper, not higher.
#pragma once

#include <cstdint>
#include <optional>

#include "core/cpu.h"
#include "debug/disassembler.h"
#include "debug/memory_reader.h"

struct StopCondition {
    std::optional<uint16_t> address;      // PC equals it
    std::optional<uint16_t> stackAtLeast; // SP is at or above it (no deeper than it)
    bool onlyAfterReturn = false;         // and the instruction just run was a taken return
};

// One instruction: the condition with nothing to wait for holds after the first.
inline StopCondition stepOneCondition() {
    return {};
}
// For stepping over the instruction at PC: one step for an instruction that is none of those above.
StopCondition stepOverCondition(const CpuState& cpu, const MemoryReader& read);
StopCondition stepOutCondition(const CpuState& cpu);
StopCondition runToCondition(uint16_t address);

// After an instruction: `executed` is its disassembly and spBefore SP before it ran.
bool stopReached(const StopCondition& stop, const CpuState& after, const Instruction& executed,
                 uint16_t spBefore);
