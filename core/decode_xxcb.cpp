#include "core/decoders.h"

// Not built yet: consumes the displacement and opcode bytes only.
void executeXXCB(CpuState& cpu, uint16_t&) {
    readMemory(cpu.PC++);
    readMemory(cpu.PC++);
}
