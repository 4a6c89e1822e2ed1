#include "core/decoders.h"

// Not built yet: consumes the opcode byte only.
void executeXX(CpuState& cpu, uint16_t&) {
    readMemory(cpu.PC++);
}
