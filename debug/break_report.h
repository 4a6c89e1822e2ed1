// What is told when a breakpoint hits: the one-line reason, and the dump of registers and memory.
#pragma once

#include <cstdint>
#include <string>

#include "core/cpu.h"
#include "debug/breakpoints.h"
#include "debug/memory_reader.h"

class SymbolTable;

// The access that hit a breakpoint. For reads and writes, `instruction` is the address of the
// instruction that made the access, not PC after it.
struct BreakEvent {
    BreakKind kind;
    uint16_t instruction;
    uint16_t address; // memory address or port; unused for the frame interrupt
    uint8_t value;    // the byte read, written or moved through the port
};

// "execution at 0x8000", "write of 0x20 to 0x7005 (screen+0x05)", "port out 0x08 to 0x20",
// "frame interrupt"; the label shown when the symbols have one near the address.
std::string describeBreakEvent(const BreakEvent& event, const SymbolTable* symbols);
// "pelmo: break at 0xPPPP: REASON"
std::string breakLine(const BreakEvent& event, const SymbolTable* symbols);
// The register dump, then the 16 bytes at HL, SP and PC, one line each, each ending in a newline.
std::string breakDump(const CpuState& cpu, const MemoryReader& read);
