// The prefix decoders, entered from the unprefixed decoder with PC on the byte after the prefix.
// Each fetches its own opcode, charges its own cycle table and executes one whole instruction. They
// are all forced inline into the instruction loop, which core/step.cpp alone compiles.
#pragma once

#include <cstdint>

#include "core/running_cpu.h"

CORE_INLINE void executeCB(RunningCpu& cpu);
CORE_INLINE void executeED(RunningCpu& cpu);
// DD CB / FD CB, entered with PC on the displacement byte; index is the value of IX or IY.
CORE_INLINE void executeXXCB(RunningCpu& cpu, uint16_t index);
