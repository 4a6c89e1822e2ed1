// A frame of the core's mixed workload (bench/core/workload.asm) on a flat RAM: by runFrame over
// the plain flat-RAM bus, and by the watched frame loop with ten breakpoints that never hit, so
// that every instruction and access is checked. slot_percent is the share of the 20 ms frame slot
// that one frame takes.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/debug/watching_bus.h"
#include "core/flat_ram_bus.h"
#include "debug/watched_run.h"
#include "machine/machine_clock.h"

namespace {

WatchingBus bus;
std::array<uint8_t, 65536>& memory = bus.memory;
FlatRamBus plainBus;

CpuState startWorkload(std::array<uint8_t, 65536>& into) {
    std::ifstream in(MIXED_BIN, std::ios::binary);
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    into.fill(0);
    std::copy(program.begin(), program.end(), into.begin());
    CpuState cpu{};
    cpu.cyclesPerFrame = T_STATES_PER_FRAME;
    resetCpu(cpu);
    return cpu;
}

void reportSlot(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["slot_percent"] =
        100.0 * elapsed.count() / static_cast<double>(state.iterations()) / 0.020;
}

void plainFrame(benchmark::State& state) {
    CpuState cpu = startWorkload(plainBus.memory);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(runFrame(cpu, plainBus));
    reportSlot(state, start);
}
BENCHMARK(plainFrame);

void watchedFrameWithTenBreakpoints(benchmark::State& state) {
    CpuState cpu = startWorkload(memory);
    BreakpointList breakpoints;
    std::string error;
    // Over addresses the workload neither runs nor touches, and one whose condition never holds.
    for (const char* write : {"7000-71FF", "C000", "D000-D0FF=20", "E000"})
        breakpoints.add(*parseBreakpoint(BreakKind::Write, write, nullptr, error));
    for (const char* read : {"6800-6FFF", "B000"})
        breakpoints.add(*parseBreakpoint(BreakKind::Read, read, nullptr, error));
    for (const char* execute : {"4000", "5000-50FF", "0000 if A == 0x77 && B == 0x99"})
        breakpoints.add(*parseBreakpoint(BreakKind::Execute, execute, nullptr, error));
    breakpoints.add(*parseBreakpoint(BreakKind::PortOut, "20", nullptr, error));
    AccessWatch watch(breakpoints, [](uint16_t a) { return memory[a]; });
    bus.watching = &watch;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const WatchedRunResult result =
            runWatchedFrame(cpu, bus, watch, [](CpuState& c) { executeOne(c, bus); }, {});
        if (result.end != RunEnd::FrameDone) state.SkipWithError("a breakpoint hit");
    }
    reportSlot(state, start);
    bus.watching = nullptr;
}
BENCHMARK(watchedFrameWithTenBreakpoints);

} // namespace

BENCHMARK_MAIN();
