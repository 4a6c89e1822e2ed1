// The prefix decoders, entered from the unprefixed decoder with PC on the byte after the prefix.
// Each fetches its own opcode, charges its own cycle table and executes one whole instruction.
#pragma once

#include "core/cpu.h"

void executeCB(CpuState& cpu);
void executeED(CpuState& cpu);
// DD and FD share one decoder; index is IX or IY of the same CpuState.
void executeXX(CpuState& cpu, uint16_t& index);
// DD CB / FD CB, entered with PC on the displacement byte.
void executeXXCB(CpuState& cpu, uint16_t& index);
