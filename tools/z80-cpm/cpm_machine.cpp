#include "tools/z80-cpm/cpm_machine.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/tables.h"

namespace {

constexpr uint16_t WARM_BOOT = 0x0000;
constexpr uint16_t BDOS_VECTOR = 0x0005;
constexpr uint8_t OP_JP = 0xC3, OP_RET = 0xC9, OP_PREFIX_ED = 0xED, OP_TRAP = 0xFE;

std::array<uint8_t, 65536> memory;
bool exitRequested = false; // set by BDOS function 0 or warm boot

void put(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        memory[address++] = b;
}

void layOutMemory() {
    memory.fill(0);
    put(WARM_BOOT, {OP_PREFIX_ED, OP_TRAP});
    put(BDOS_VECTOR, {OP_JP, CPM_BDOS_ENTRY & 0xFF, CPM_BDOS_ENTRY >> 8});
    put(CPM_BDOS_ENTRY, {OP_PREFIX_ED, OP_TRAP, OP_RET});
    exitRequested = false;
}

// Function 9 prints up to the '$'; a string without one stops after a full turn of memory.
void printString(uint16_t address) {
    for (unsigned n = 0; n < memory.size() && memory[address] != '$'; ++n, ++address)
        std::fputc(memory[address], stdout);
}

// A result goes back in A and in HL (H = 0), as the BDOS returns it.
void returnByte(CpuState& cpu, uint8_t value) {
    cpu.AF = static_cast<uint16_t>(value << 8 | (cpu.AF & 0xFF));
    cpu.HL = value;
}

void bdosCall(CpuState& cpu) {
    const uint8_t function = static_cast<uint8_t>(cpu.BC);
    switch (function) {
    case 0: exitRequested = true; break;
    case 2:
        std::fputc(static_cast<uint8_t>(cpu.DE), stdout);
        std::fflush(stdout);
        break;
    case 6: // direct console I/O: E = 0xFF asks for a character, and none is ever waiting
        if (static_cast<uint8_t>(cpu.DE) == 0xFF) {
            returnByte(cpu, 0);
        } else {
            std::fputc(static_cast<uint8_t>(cpu.DE), stdout);
            std::fflush(stdout);
        }
        break;
    case 9:
        printString(cpu.DE);
        std::fflush(stdout);
        break;
    case 11: returnByte(cpu, 0); break;    // console status: no key pressed
    case 12: returnByte(cpu, 0x22); break; // version: CP/M 2.2
    default: break;                        // no console input, no disks: every other call returns at once
    }
}

} // namespace

uint8_t readMemory(uint16_t address) {
    return memory[address];
}

void writeMemory(uint16_t address, uint8_t value) {
    memory[address] = value;
}

uint8_t readPort(uint16_t) {
    return 0xFF;
}

void writePort(uint16_t, uint8_t) {}

// PC has passed the two trap bytes; the address tells the BDOS entry from the warm boot.
void trapHook(CpuState& cpu) {
    if (cpu.PC == static_cast<uint16_t>(CPM_BDOS_ENTRY + 2))
        bdosCall(cpu);
    else if (cpu.PC == static_cast<uint16_t>(WARM_BOOT + 2))
        exitRequested = true;
}

bool loadCpmProgram(const std::string& path, std::string& error) {
    layOutMemory();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // One byte more than fits, to tell a full program area from an overlong file.
    static std::array<uint8_t, CPM_PROGRAM_MAX + 1> buffer;
    const size_t size = std::fread(buffer.data(), 1, buffer.size(), file);
    const bool failed = std::ferror(file);
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        error = "cannot read " + path + ": " + std::strerror(readErrno);
        return false;
    }
    if (size == 0) {
        error = path + " is empty";
        return false;
    }
    if (size > CPM_PROGRAM_MAX) {
        char limit[120];
        std::snprintf(limit, sizeof limit, " is too large: the program area 0x%04X-0x%04X holds %zu bytes",
                      CPM_PROGRAM_START, CPM_BDOS_ENTRY - 1, CPM_PROGRAM_MAX);
        error = path + limit;
        return false;
    }
    std::memcpy(memory.data() + CPM_PROGRAM_START, buffer.data(), size);
    return true;
}

void startCpmProgram(CpuState& cpu) {
    resetCpu(cpu);
    cpu.PC = CPM_PROGRAM_START;
    cpu.SP = 0xFFFE; // holding 0x0000, so that a final RET reaches the warm boot
}

CpmEnd runCpmProgram(CpuState& cpu, uint64_t maxTstates, CpmCounters& counters) {
    for (;;) {
        cpu.cycleBudget = cpu.cyclesPerFrame;
        int32_t zeroCostSteps = 0;
        while (cpu.cycleBudget >= 0) {
            const int32_t before = cpu.cycleBudget;
            executeOne(cpu);
            ++counters.instructions;
            if (cpu.IFF & IFF_HALT) {
                counters.tstates += CyclesMain[0x76]; // the rest of the budget is given up, not spent
                return CpmEnd::Halted;
            }
            const int32_t spent = before - cpu.cycleBudget;
            counters.tstates += static_cast<uint64_t>(spent);
            if (exitRequested) return CpmEnd::Exited;
            if (spent != 0) {
                zeroCostSteps = 0;
            } else if (++zeroCostSteps == ZERO_COST_STEP_LIMIT) {
                ++counters.zeroCostFrames;
                break;
            }
            if (maxTstates != 0 && counters.tstates > maxTstates) return CpmEnd::TimeLimit;
        }
        const uint64_t charged =
            counters.tstates + counters.zeroCostFrames * static_cast<uint64_t>(cpu.cyclesPerFrame);
        if (maxTstates != 0 && charged > maxTstates) return CpmEnd::TimeLimit;
    }
}
