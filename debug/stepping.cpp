#include "debug/stepping.h"

namespace {

// Whether the stack pointer is no deeper than `start`: the stack grows down and wraps, so SP is
// compared by its signed distance from the start, never by plain value.
bool notDeeper(uint16_t sp, uint16_t start) {
    return static_cast<int16_t>(static_cast<uint16_t>(sp - start)) >= 0;
}

} // namespace

StopCondition stepOverCondition(const CpuState& cpu, const MemoryReader& read) {
    const Instruction at = disassemble(cpu.PC, read);
    switch (at.flow) {
    // The call is over once SP is back at its present value; an untaken call satisfies this
    // immediately.
    case Flow::Call: return StopCondition{std::nullopt, cpu.SP, false};
    case Flow::Repeat:
    case Flow::Halt: return StopCondition{static_cast<uint16_t>(cpu.PC + at.length), std::nullopt, false};
    default: return stepOneCondition();
    }
}

StopCondition stepOutCondition(const CpuState& cpu) {
    return {std::nullopt, cpu.SP, true};
}

StopCondition runToCondition(uint16_t address) {
    return {address, std::nullopt, false};
}

bool stopReached(const StopCondition& stop, const CpuState& after, const Instruction& executed,
                 uint16_t spBefore) {
    if (stop.address && after.PC != *stop.address) return false;
    if (stop.onlyAfterReturn) {
        const bool returned =
            executed.flow == Flow::Return && after.SP == static_cast<uint16_t>(spBefore + 2);
        if (!returned || !stop.stackAtLeast || !notDeeper(spBefore, *stop.stackAtLeast)) return false;
        return true;
    }
    if (stop.stackAtLeast && !notDeeper(after.SP, *stop.stackAtLeast)) return false;
    return true;
}
