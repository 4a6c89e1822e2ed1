// The text of a trace line and of a register dump.
//
// 8000  21 0A 80     LD HL,0x800A            AF=0000 BC=0000 DE=0000 HL=0000 IX=0000 IY=0000 SP=F000 T=1:20
//
// The address, the instruction's bytes (padded for four), the disassembly (padded to 22, then at
// least two spaces), the registers as they are before the instruction runs, and the time: frame
// number and the T-state within the frame at which the instruction starts.
#pragma once

#include <cstdint>
#include <string>

#include "core/cpu.h"
#include "debug/memory_reader.h"

class SymbolTable;

// "AF=.... BC=.... DE=.... HL=.... IX=.... IY=.... SP=....": the registers of a trace line.
std::string formatRegisters(const CpuState& cpu);
std::string formatTraceLine(const CpuState& cpu, const MemoryReader& read, const SymbolTable* symbols,
                            uint64_t frame, int32_t tState);
// The registers of a trace line followed by PC, the flags as SZ5H3PNC ('-' for a clear bit), the
// alternate set, I, the interrupt mode and IFF1: one line.
std::string formatRegisterDump(const CpuState& cpu);
// "NAME 0xAAAA: 16 bytes in hex", the bytes from the address on, wrapping at 0xFFFF.
std::string formatMemoryLine(const char* name, uint16_t address, const MemoryReader& read);
