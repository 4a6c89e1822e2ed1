#include "tools/z80-cpm/cpm_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/flat_ram_bus.h"

namespace {

constexpr uint16_t WARM_BOOT = 0x0000;
constexpr uint16_t BDOS_VECTOR = 0x0005;
constexpr uint8_t OP_JP = 0xC3, OP_RET = 0xC9, OP_PREFIX_ED = 0xED, OP_TRAP = 0xFE;

FlatRamBus bus;
std::array<uint8_t, 65536>& memory = bus.memory;

// What the trap hook leaves for the run loop. A request to stop ends the frame at once through
// the budget; the budget it replaced tells what the frame had spent.
struct TrapOutcome {
    bool stop = false;
    bool outputFailed = false;
    int outputError = 0;
    int32_t budgetAtStop = 0;
    uint64_t printed = 0; // characters printed by function 9 in this frame
};
TrapOutcome trap;

void put(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        memory[address++] = b;
}

void trapHook(CpuState& cpu);

void layOutMemory() {
    memory.fill(0);
    bus.trapAction = trapHook;
    put(WARM_BOOT, {OP_PREFIX_ED, OP_TRAP});
    put(BDOS_VECTOR, {OP_JP, CPM_BDOS_ENTRY & 0xFF, CPM_BDOS_ENTRY >> 8});
    put(CPM_BDOS_ENTRY, {OP_PREFIX_ED, OP_TRAP, OP_RET});
    trap = {};
}

void stopRun(CpuState& cpu) {
    trap.stop = true;
    trap.budgetAtStop = cpu.cycleBudget;
    cpu.cycleBudget = -1;
}

// Output goes out at the end of each call, so a long run shows its progress; a write that fails
// ends the run.
void flushOutput(CpuState& cpu) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    trap.outputFailed = true;
    trap.outputError = errno;
    stopRun(cpu);
}

// Function 9 prints up to the '$'; a string without one stops after a full turn of memory. Each
// character is charged against the budget.
void printString(CpuState& cpu, uint16_t address) {
    unsigned n = 0;
    for (; n < memory.size() && memory[address] != '$'; ++n, ++address)
        std::fputc(memory[address], stdout);
    cpu.cycleBudget -= static_cast<int32_t>(n);
    trap.printed += n;
}

// A result goes back in A and in HL (H = 0), as the BDOS returns it.
void returnByte(CpuState& cpu, uint8_t value) {
    cpu.AF = static_cast<uint16_t>(value << 8 | (cpu.AF & 0xFF));
    cpu.HL = value;
}

void bdosCall(CpuState& cpu) {
    const uint8_t function = static_cast<uint8_t>(cpu.BC);
    switch (function) {
    case 0: stopRun(cpu); break;
    case 2:
        std::fputc(static_cast<uint8_t>(cpu.DE), stdout);
        flushOutput(cpu);
        break;
    case 6: // direct console I/O: E = 0xFF asks for a character, and none is ever waiting
        if (static_cast<uint8_t>(cpu.DE) == 0xFF) {
            returnByte(cpu, 0);
        } else {
            std::fputc(static_cast<uint8_t>(cpu.DE), stdout);
            flushOutput(cpu);
        }
        break;
    case 9:
        printString(cpu, cpu.DE);
        flushOutput(cpu);
        break;
    case 11: returnByte(cpu, 0); break;    // console status: no key pressed
    case 12: returnByte(cpu, 0x22); break; // version: CP/M 2.2
    default: break;                        // no console input, no disks: every other call returns at once
    }
}

// Reads the whole file (up to `limit` bytes) from a descriptor opened without blocking.
bool readAll(int fd, uint8_t* buffer, size_t limit, size_t& size) {
    size = 0;
    while (size < limit) {
        const ssize_t got = ::read(fd, buffer + size, limit - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        size += static_cast<size_t>(got);
    }
    return true;
}

// PC has passed the two trap bytes; the address tells the BDOS entry from the warm boot.
void trapHook(CpuState& cpu) {
    if (cpu.PC == static_cast<uint16_t>(CPM_BDOS_ENTRY + 2))
        bdosCall(cpu);
    else if (cpu.PC == static_cast<uint16_t>(WARM_BOOT + 2))
        stopRun(cpu);
}

} // namespace

bool loadCpmProgram(const std::string& path, std::string& error) {
    layOutMemory();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; what is not a regular file is
    // refused before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "cannot read " + path + ": not a regular file";
        return false;
    }
    // One byte more than fits, to tell a full program area from an overlong file.
    static std::array<uint8_t, CPM_PROGRAM_MAX + 1> buffer;
    size_t size = 0;
    const bool read = readAll(fd, buffer.data(), buffer.size(), size);
    const int readErrno = errno;
    ::close(fd);
    if (!read) {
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

CpmEnd runCpmProgram(CpuState& cpu, uint64_t maxTstates, bool countInstructions, CpmCounters& counters) {
    for (;;) {
        const uint64_t charged = counters.tstates + counters.printedCharacters +
                                 counters.zeroCostFrames * static_cast<uint64_t>(cpu.cyclesPerFrame);
        if (maxTstates != 0 && charged > maxTstates) return CpmEnd::TimeLimit;
        // The last frame gets only what is left, so the run stops right after the instruction that
        // goes over the limit.
        const int32_t budget = maxTstates == 0
                                   ? cpu.cyclesPerFrame
                                   : static_cast<int32_t>(std::min<uint64_t>(
                                         static_cast<uint64_t>(cpu.cyclesPerFrame), maxTstates - charged));
        cpu.cycleBudget = budget;
        trap.printed = 0;
        const FrameSteps run =
            countInstructions ? runCountedSteps(cpu, bus, counters.instructions) : runSteps(cpu, bus);
        const int32_t spent = trap.stop ? budget - trap.budgetAtStop : run.spent;
        counters.tstates += static_cast<uint64_t>(spent) - trap.printed;
        counters.printedCharacters += trap.printed;
        if (trap.outputFailed) {
            counters.outputError = trap.outputError;
            return CpmEnd::OutputFailed;
        }
        if (trap.stop) return CpmEnd::Exited;
        if (cpu.IFF & IFF_HALT) return CpmEnd::Halted;
        if (run.zeroCostSteps == ZERO_COST_STEP_LIMIT) ++counters.zeroCostFrames;
    }
}
