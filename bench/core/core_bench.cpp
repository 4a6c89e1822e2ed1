// Emulated T-states per second of this core, frame by frame as the machine runs it, on two
// workloads of our own: a mixed one (block moves, indexed loads and stores, arithmetic, rotates,
// bit operations, calls) and an exerciser-like one (rounds of the ALU group, rotates and shifts,
// indexed bit operations and block instructions). When libz80ex is installed it runs the same
// programs as a peer, and the *Ratio cases time both cores frame for frame in turn, so that the
// load of a shared machine weighs on both alike; their times_libz80ex counter is how many times
// faster this core is.
//
// Against another build of the core (a branch, or main), frame for frame in one run each:
//   build/bin/core_bench --benchmark_filter=pelmoFrames --benchmark_repetitions=5
//   build/bin/frame_step_bench --benchmark_filter=runFrameAtPrompt --benchmark_repetitions=5
//   build/bin/z80-cpm --stats --max-tstates=3000000000 build/bench/core/exerciser.bin
// On a shared machine, run the two builds in turn several times and compare the medians.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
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

Z80EX_CONTEXT* startPeer(const Workload& w) {
    loadInto(peerMemory, w);
    Z80EX_CONTEXT* cpu = z80ex_create(peerRead, nullptr, peerWrite, nullptr, peerPortRead, nullptr,
                                      peerPortWrite, nullptr, peerInterruptRead, nullptr);
    z80ex_set_reg(cpu, regPC, w.origin);
    return cpu;
}

// One frame's worth of steps; returns the T-states run (one instruction past the frame, as ours).
int peerFrame(Z80EX_CONTEXT* cpu) {
    int used = 0;
    while (used <= FRAME)
        used += z80ex_step(cpu);
    return used;
}

void z80exFrames(benchmark::State& state, const Workload& w) {
    Z80EX_CONTEXT* cpu = startPeer(w);
    double tstates = 0;
    for (auto _ : state)
        tstates += peerFrame(cpu);
    z80ex_destroy(cpu);
    setRate(state, tstates);
}
BENCHMARK_CAPTURE(z80exFrames, mixed, MIXED)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(z80exFrames, exerciser, EXERCISER)->Unit(benchmark::kMicrosecond);

// Each iteration runs one frame on each core and times both; the ratio is of T-states per second.
void ratioToZ80ex(benchmark::State& state, const Workload& w) {
    using Clock = std::chrono::steady_clock;
    CpuState cpu = startCore(w);
    Z80EX_CONTEXT* peer = startPeer(w);
    Clock::duration ours{}, theirs{};
    double ourTstates = 0, theirTstates = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        runFrame(cpu, bus);
        const auto t1 = Clock::now();
        theirTstates += peerFrame(peer);
        const auto t2 = Clock::now();
        ourTstates += FRAME;
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    z80ex_destroy(peer);
    const double ourRate = ourTstates / std::chrono::duration<double>(ours).count();
    const double theirRate = theirTstates / std::chrono::duration<double>(theirs).count();
    state.counters["times_libz80ex"] = ourRate / theirRate;
    state.counters["pelmo_GT/s"] = ourRate / 1e9;
    state.counters["libz80ex_GT/s"] = theirRate / 1e9;
}
BENCHMARK_CAPTURE(ratioToZ80ex, mixed, MIXED)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(ratioToZ80ex, exerciser, EXERCISER)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
#endif

BENCHMARK_MAIN();
