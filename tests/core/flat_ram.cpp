/*
 * Gives the core tests one shared bus over 64K of RAM and turns processor states and bus accesses
 * into text. A test builds a CpuState with freshCpu or cpuWithCode, which wipes the shared RAM,
 * trace, port input and trap hook, and only then adds its own data and hooks. It runs a step and
 * compares describeCpu texts or the trace.
 */
#include "tests/core/flat_ram.h"

#include <cstdio>

namespace flat_ram {

RecordingBus bus;
// These are other names for parts of bus, so setting portInput or trapAction changes the bus
// itself.
std::array<uint8_t, 65536>& memory = bus.ram.memory;
std::vector<HookCall>& trace = bus.trace;
uint8_t& portInput = bus.ram.portInput;
void (*&trapAction)(CpuState&) = bus.ram.trapAction;

void clear() {
    memory.fill(0);
    trace.clear();
    trace.reserve(1 << 16);
    portInput = 0xFF;
    trapAction = nullptr;
}

// The address wraps from 0xFFFF to 0x0000, so the index stays inside the array.
void load(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        memory[address++] = b;
}

void clearTrace() {
    trace.clear();
}

} // namespace flat_ram

CpuState freshCpu() {
    flat_ram::clear();
    CpuState cpu{};
    cpu.cyclesPerFrame = TEST_T_STATES_PER_FRAME;
    resetCpu(cpu);
    return cpu;
}

CpuState cpuWithCode(uint16_t pc, std::initializer_list<uint8_t> code) {
    CpuState cpu = freshCpu();
    flat_ram::load(pc, code);
    cpu.PC = pc;
    return cpu;
}

// r is numbered like the register field of an opcode: 6 is the byte at HL, 7 is A. Memory is read
// directly and leaves no trace entry.
uint8_t operandOf(const CpuState& cpu, unsigned r) {
    switch (r) {
    case 0: return cpu.BC >> 8;
    case 1: return cpu.BC & 0xFF;
    case 2: return cpu.DE >> 8;
    case 3: return cpu.DE & 0xFF;
    case 4: return cpu.HL >> 8;
    case 5: return cpu.HL & 0xFF;
    case 6: return flat_ram::memory[cpu.HL];
    default: return cpu.AF >> 8;
    }
}

int32_t stepCost(CpuState& cpu) {
    const int32_t before = cpu.cycleBudget;
    executeOne(cpu, flat_ram::bus);
    return before - cpu.cycleBudget;
}

// Bit 7 comes first, so 0x42 gives ".Z....N.".
std::string describeFlags(uint8_t f) {
    static const char names[] = "SZ5H3PNC";
    std::string s(8, '.');
    for (int bit = 0; bit < 8; ++bit)
        if (f & (0x80 >> bit)) s[bit] = names[bit];
    return s;
}

// Tests compare states through this text, so a field missing here goes unchecked.
std::string describeCpu(const CpuState& c) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "AF=%04X [%s] BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X PC=%04X SP=%04X "
                  "AF'=%04X BC'=%04X DE'=%04X HL'=%04X IFF=%02X I=%02X budget=%d",
                  c.AF, describeFlags(static_cast<uint8_t>(c.AF)).c_str(), c.BC, c.DE, c.HL, c.IX, c.IY, c.PC,
                  c.SP, c.AF2, c.BC2, c.DE2, c.HL2, c.IFF, c.I, c.cycleBudget);
    return buf;
}

std::string describeTrace(const std::vector<HookCall>& calls) {
    // Indexed by HookKind's value, so the order must follow the enum.
    static const char* kinds[] = {"read", "write", "in", "out", "trap"};
    std::string s;
    char buf[40];
    for (const HookCall& call : calls) {
        std::snprintf(buf, sizeof buf, "%s%s %04X=%02X", s.empty() ? "" : ", ",
                      kinds[static_cast<int>(call.kind)], call.address, call.value);
        s += buf;
    }
    return s;
}

void PrintTo(const CpuState& cpu, std::ostream* os) {
    *os << describeCpu(cpu);
}

void PrintTo(const HookCall& call, std::ostream* os) {
    *os << describeTrace({call});
}
