#include "debug/trace_format.h"

#include <cinttypes>
#include <cstdio>

#include "debug/disassembler.h"

std::string formatRegisters(const CpuState& c) {
    char text[80];
    std::snprintf(text, sizeof text, "AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X", c.AF, c.BC,
                  c.DE, c.HL, c.IX, c.IY, c.SP);
    return text;
}

std::string formatTraceLine(const CpuState& cpu, const MemoryReader& read, const SymbolTable* symbols,
                            uint64_t frame, int32_t tState) {
    const Instruction instruction = disassemble(cpu.PC, read, symbols);
    char bytes[16] = "";
    int used = 0;
    for (unsigned i = 0; i < instruction.length; ++i)
        used += std::snprintf(bytes + used, sizeof bytes - static_cast<size_t>(used), i ? " %02X" : "%02X",
                              read(static_cast<uint16_t>(cpu.PC + i)));
    char text[200];
    std::snprintf(text, sizeof text, "%04X  %-11s  %-22s  %s T=%" PRIu64 ":%d", cpu.PC, bytes,
                  instruction.text.c_str(), formatRegisters(cpu).c_str(), frame, tState);
    return text;
}

std::string formatRegisterDump(const CpuState& c) {
    static const char names[] = "SZ5H3PNC";
    char flags[9] = "";
    for (int bit = 0; bit < 8; ++bit)
        flags[bit] = (c.AF & (0x80 >> bit)) ? names[bit] : '-';
    const int mode = (c.IFF & IFF_IM2) ? 2 : (c.IFF & IFF_IM1) ? 1 : 0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s PC=%04X F=%s AF'=%04X BC'=%04X DE'=%04X HL'=%04X I=%02X IM=%d IFF1=%d%s",
                  formatRegisters(c).c_str(), c.PC, flags, c.AF2, c.BC2, c.DE2, c.HL2, c.I, mode,
                  (c.IFF & IFF_1) ? 1 : 0, (c.IFF & IFF_HALT) ? " HALT" : "");
    return text;
}

std::string formatMemoryLine(const char* name, uint16_t address, const MemoryReader& read) {
    char text[100];
    int used = std::snprintf(text, sizeof text, "%s %04X:", name, address);
    for (unsigned i = 0; i < 16; ++i)
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), " %02X",
                              read(static_cast<uint16_t>(address + i)));
    return text;
}
