#include "core/decoders.h"

// Not built yet: consumes the opcode byte only.
void executeED(CpuState& cpu) {
    readMemory(cpu.PC++);
}
