/*
 * Builds text only and keeps no state: breakLine() puts the instruction's address in front of the
 * reason describeBreakEvent() makes for the access, while breakDump() formats a processor record
 * on its own, taking memory bytes through the reader it is given.
 */
#include "debug/break_report.h"

#include "debug/disassembler.h"
#include "debug/symbols.h"
#include "debug/trace_format.h"

std::string describeBreakEvent(const BreakEvent& e, const SymbolTable* symbols) {
    // Ports go by the low byte alone, so address 0x1234 is shown as port 0x34, and without a
    // symbol label.
    const std::string port = hexByte(static_cast<uint8_t>(e.address));
    std::string where = hexWord(e.address);
    if (symbols)
        if (const std::optional<std::string> label = symbols->describe(e.address))
            where += " (" + *label + ")";
    switch (e.kind) {
    case BreakKind::Execute: return "execution at " + where;
    case BreakKind::Read: return "read of " + hexByte(e.value) + " from " + where;
    case BreakKind::Write: return "write of " + hexByte(e.value) + " to " + where;
    case BreakKind::PortIn: return "port in " + hexByte(e.value) + " from " + port;
    case BreakKind::PortOut: return "port out " + hexByte(e.value) + " to " + port;
    // Leaves for the return after the switch, which has neither address nor value to show.
    case BreakKind::FrameInterrupt: break;
    }
    return "frame interrupt";
}

std::string breakLine(const BreakEvent& event, const SymbolTable* symbols) {
    return "pelmo: break at " + hexWord(event.instruction) + ": " + describeBreakEvent(event, symbols);
}

std::string breakDump(const CpuState& cpu, const MemoryReader& read) {
    return formatRegisterDump(cpu) + "\n" + formatMemoryLine("HL", cpu.HL, read) + "\n" +
           formatMemoryLine("SP", cpu.SP, read) + "\n" + formatMemoryLine("PC", cpu.PC, read) + "\n";
}
