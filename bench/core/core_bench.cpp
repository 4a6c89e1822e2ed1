// Emulated T-states per second of this core on a mixed workload, frame by frame as the machine
// runs it, and (when libz80ex is installed) of libz80ex on the same program as a peer.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/cpu.h"

namespace {

std::array<uint8_t, 65536> memory;

void loadWorkload() {
    memory.fill(0);
    std::FILE* file = std::fopen(WORKLOAD_BIN, "rb");
    if (!file || std::fread(memory.data(), 1, memory.size(), file) == 0) {
        std::fprintf(stderr, "cannot read %s\n", WORKLOAD_BIN);
        std::exit(1);
    }
    std::fclose(file);
}

void coreFrames(benchmark::State& state) {
    loadWorkload();
    CpuState cpu{};
    cpu.cyclesPerFrame = T_STATES_PER_FRAME;
    resetCpu(cpu);
    int64_t tstates = 0;
    for (auto _ : state) {
        // The frame runs until its budget is negative; count what it really used.
        const int32_t start = cpu.cycleBudget;
        int32_t used = 0;
        while (cpu.cycleBudget >= 0) {
            const int32_t before = cpu.cycleBudget;
            executeOne(cpu);
            used += before - cpu.cycleBudget;
        }
        cpu.cycleBudget = start;
        tstates += used;
    }
    if (cpu.IFF & IFF_HALT) state.SkipWithError("the workload halted");
    state.SetItemsProcessed(tstates);
    state.counters["T-states/s"] =
        benchmark::Counter(static_cast<double>(tstates), benchmark::Counter::kIsRate);
}
BENCHMARK(coreFrames)->Unit(benchmark::kMicrosecond);

// runFrame itself, as the host calls it: one frame of 71600 T-states per iteration.
void coreRunFrame(benchmark::State& state) {
    loadWorkload();
    CpuState cpu{};
    cpu.cyclesPerFrame = T_STATES_PER_FRAME;
    resetCpu(cpu);
    for (auto _ : state)
        benchmark::DoNotOptimize(runFrame(cpu));
    state.SetItemsProcessed(state.iterations() * T_STATES_PER_FRAME);
    state.counters["T-states/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * T_STATES_PER_FRAME,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(coreRunFrame)->Unit(benchmark::kMicrosecond);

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
void trapHook(CpuState&) {}

#ifdef HAVE_Z80EX
#include <z80ex.h>

namespace {

std::array<uint8_t, 65536> peerMemory;

Z80EX_BYTE peerRead(Z80EX_CONTEXT*, Z80EX_WORD address, int, void*) {
    return peerMemory[address];
}
void peerWrite(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void*) {
    peerMemory[address] = value;
}
Z80EX_BYTE peerPortRead(Z80EX_CONTEXT*, Z80EX_WORD, void*) {
    return 0xFF;
}
void peerPortWrite(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE peerInterruptRead(Z80EX_CONTEXT*, void*) {
    return 0xFF;
}

void z80exFrames(benchmark::State& state) {
    loadWorkload();
    peerMemory = memory;
    Z80EX_CONTEXT* cpu = z80ex_create(peerRead, nullptr, peerWrite, nullptr, peerPortRead, nullptr,
                                      peerPortWrite, nullptr, peerInterruptRead, nullptr);
    int64_t tstates = 0;
    for (auto _ : state) {
        int used = 0;
        while (used <= T_STATES_PER_FRAME)
            used += z80ex_step(cpu);
        tstates += used;
    }
    z80ex_destroy(cpu);
    state.SetItemsProcessed(tstates);
    state.counters["T-states/s"] =
        benchmark::Counter(static_cast<double>(tstates), benchmark::Counter::kIsRate);
}
BENCHMARK(z80exFrames)->Unit(benchmark::kMicrosecond);

} // namespace
#endif

BENCHMARK_MAIN();
