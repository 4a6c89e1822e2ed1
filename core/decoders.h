// The ED decoder, entered from the instruction loop with PC on the byte after the prefix: it
// fetches its own opcode, charges CyclesED and executes one whole instruction, forced inline into
// the loop, which core/step.cpp alone compiles. (The other prefixes are labels of the loop.)
#pragma once

#include <cstdint>

#include "core/running_cpu.h"

CORE_INLINE void executeED(RunningCpu& cpu);
