/*
 * A trace line and a register dump share one register formatter, so their register columns look
 * the same. The trace line disassembles at PC, rereads the instruction's bytes through the same
 * reader and pads each part to a fixed column. Addresses are cut to 16 bits at each read, so an
 * instruction or memory row that crosses 0xFFFF continues at 0x0000.
 */
#include "debug/trace_format.h"

#include <cstdio>

#include "debug/disassembler.h"
#include "debug/number.h"

std::string formatRegisters(const CpuState& c) {
    static constexpr const char* NAMES[] = {"AF=", " BC=", " DE=", " HL=", " IX=", " IY=", " SP="};
    const uint16_t values[] = {c.AF, c.BC, c.DE, c.HL, c.IX, c.IY, c.SP};
    std::string text;
    // Seven characters for AF and eight for each of the other six make 55.
    text.reserve(56);
    for (int i = 0; i < 7; ++i) {
        text += NAMES[i];
        appendHex(text, values[i], 4);
    }
    return text;
}

namespace {

// Spaces up to the column, and at least two.
void padTo(std::string& text, size_t column) {
    // Adding 2 to the size, rather than subtracting it from the column, keeps the unsigned
    // arithmetic from wrapping. For column 19, 14 characters get 5 spaces and 18 get 2.
    text.append(text.size() + 2 < column ? column - text.size() : 2, ' ');
}

} // namespace

// Built by appending rather than by printf: a trace writes one line per instruction.
std::string formatTraceLine(const CpuState& cpu, const MemoryReader& read, const SymbolTable* symbols,
                            uint64_t frame, int32_t tState) {
    const Instruction instruction = disassemble(cpu.PC, read, symbols);
    std::string line;
    line.reserve(120);
    appendHex(line, cpu.PC, 4);
    line += "  ";
    for (unsigned i = 0; i < instruction.length; ++i) {
        if (i) line += ' ';
        appendHex(line, read(static_cast<uint16_t>(cpu.PC + i)), 2);
    }
    // Four address digits, two spaces, four bytes as "21 0A 80 00" (11) and two spaces: column 19.
    padTo(line, 4 + 2 + 11 + 2);
    line += instruction.text;
    padTo(line, 4 + 2 + 11 + 2 + 22 + 2);
    line += formatRegisters(cpu);
    line += " T=" + std::to_string(frame) + ":" + std::to_string(tState);
    return line;
}

std::string formatRegisterDump(const CpuState& c) {
    static const char names[] = "SZ5H3PNC";
    char flags[9] = "";
    // Goes from bit 7 down, so an F of 0x41 gives "-Z-----C". The array starts zeroed, which
    // leaves the terminator in place.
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
