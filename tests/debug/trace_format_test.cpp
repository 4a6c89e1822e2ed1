/*
 * Pins the exact text of the debugger's trace line, register dump and memory line, spaces
 * included. A small memory image and one CPU state feed the formatters, and only PC and the symbol
 * table change between the trace lines.
 */
#include <gtest/gtest.h>

#include <array>

#include "debug/symbols.h"
#include "debug/trace_format.h"

namespace {

TEST(TraceFormat, LinesAndDumps) {
    std::array<uint8_t, 65536> memory{};
    memory[0x8000] = 0xCD, memory[0x8001] = 0x08, memory[0x8002] = 0x80;
    memory[0x8100] = 0xDD, memory[0x8101] = 0xCB, memory[0x8102] = 0x05, memory[0x8103] = 0xC6;
    // Fills 0xFFF8 to 0xFFFF with 0 to 7, then goes on at 0x0000 with 8, because 0x10000 & 0xFFFF
    // is 0.
    for (int i = 0; i < 16; ++i)
        memory[(0xFFF8 + i) & 0xFFFF] = static_cast<uint8_t>(i);
    const MemoryReader read = [&](uint16_t a) { return memory[a]; };
    SymbolTable symbols;
    symbols.add("print_line", 0x8008);
    CpuState cpu{};
    // The low byte of AF, 0xC5, is 11000101 in binary, which the dump shows as SZ---P-C.
    cpu.AF = 0x12C5, cpu.BC = 0x0203, cpu.DE = 0x0405, cpu.HL = 0x7000;
    cpu.IX = 0x7100, cpu.IY = 0x7200, cpu.SP = 0xF000, cpu.PC = 0x8000;
    cpu.HL2 = 0xBEEF, cpu.I = 0x3F, cpu.IFF = IFF_1 | IFF_IM1;

    EXPECT_EQ(formatTraceLine(cpu, read, &symbols, 12, 3456),
              "8000  CD 08 80     CALL print_line         AF=12C5 BC=0203 DE=0405 HL=7000 IX=7100 IY=7200 "
              "SP=F000 T=12:3456");
    cpu.PC = 0x8100;
    EXPECT_EQ(formatTraceLine(cpu, read, nullptr, 0, 0),
              "8100  DD CB 05 C6  SET 0,(IX+0x05)         AF=12C5 BC=0203 DE=0405 HL=7000 IX=7100 IY=7200 "
              "SP=F000 T=0:0");
    cpu.PC = 0x8000; // a label past the column still leaves two spaces before the registers
    SymbolTable longNames;
    longNames.add("a_label_longer_than_the_column", 0x8008);
    // The first 19 characters are the address with two spaces (6) and the byte column with two
    // spaces (11 + 2).
    EXPECT_EQ(
        formatTraceLine(cpu, read, &longNames, 1, 2).substr(19),
        "CALL a_label_longer_than_the_column  AF=12C5 BC=0203 DE=0405 HL=7000 IX=7100 IY=7200 SP=F000 T=1:2");
    cpu.PC = 0x8100;
    EXPECT_EQ(formatRegisterDump(cpu), "AF=12C5 BC=0203 DE=0405 HL=7000 IX=7100 IY=7200 SP=F000 PC=8100 "
                                       "F=SZ---P-C AF'=0000 BC'=0000 DE'=0000 HL'=BEEF I=3F IM=1 IFF1=1");
    EXPECT_EQ(formatMemoryLine("SP", 0xFFF8, read),
              "SP FFF8: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"); // wraps past 0xFFFF
}

} // namespace
