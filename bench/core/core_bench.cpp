// Emulated T-states per second of this core, frame by frame as the machine runs it, on two
// workloads of our own: a mixed one (block moves, indexed loads and stores, arithmetic, rotates,
// bit operations, calls) and an exerciser-like one (rounds of the ALU group, rotates and shifts,
// indexed bit operations and block instructions).
//
// Against another build of the core (a branch, or main), frame for frame in one run each:
//   build/bin/core_bench --benchmark_filter=pelmoFrames --benchmark_repetitions=5
//   build/bin/frame_step_bench --benchmark_filter=runFrameAtPrompt --benchmark_repetitions=5
//   build/bin/z80-cpm --stats --max-tstates=3000000000 build/bench/core/exerciser.bin
// On a shared machine, run the two builds in turn several times and compare the medians.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/flat_ram_bus.h"

namespace {

constexpr int32_t FRAME = 71600; // the VZ machine's frame

struct Workload {
    const char* path;
    uint16_t origin; // where the program is loaded and started
};
const Workload MIXED{MIXED_BIN, 0x0000};
const Workload EXERCISER{EXERCISER_BIN, 0x0100};

FlatRamBus bus;

void loadInto(std::array<uint8_t, 65536>& target, const Workload& w) {
    target.fill(0);
    std::FILE* file = std::fopen(w.path, "rb");
    if (!file || std::fread(target.data() + w.origin, 1, target.size() - w.origin, file) == 0) {
        std::fprintf(stderr, "cannot read %s\n", w.path);
        std::exit(1);
    }
    std::fclose(file);
}

CpuState startCore(const Workload& w) {
    loadInto(bus.memory, w);
    CpuState cpu{};
    cpu.cyclesPerFrame = FRAME;
    resetCpu(cpu);
    cpu.PC = w.origin;
    return cpu;
}

void setRate(benchmark::State& state, double tstates) {
    state.SetItemsProcessed(static_cast<int64_t>(tstates));
    state.counters["T-states/s"] = benchmark::Counter(tstates, benchmark::Counter::kIsRate);
}

// runFrame as the host calls it: one frame of FRAME T-states per iteration.
void pelmoFrames(benchmark::State& state, const Workload& w) {
    CpuState cpu = startCore(w);
    for (auto _ : state)
        benchmark::DoNotOptimize(runFrame(cpu, bus));
    if (cpu.IFF & IFF_HALT) state.SkipWithError("the workload halted");
    setRate(state, static_cast<double>(state.iterations()) * FRAME);
}
BENCHMARK_CAPTURE(pelmoFrames, mixed, MIXED)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pelmoFrames, exerciser, EXERCISER)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
