// The debugger's view of the core tests' flat RAM, as the machine's peek gives it its memory.
#pragma once

#include "debug/memory_reader.h"
#include "tests/core/flat_ram.h"

inline const MemoryReader flatMemory = [](uint16_t a) { return flat_ram::memory[a]; };
