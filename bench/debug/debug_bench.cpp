// What the debugger's pieces cost per instruction or access. A VZ frame runs at most 17900
// instructions (71600 T-states at four or more each): trace_slot_percent is the share of the
// 20 ms frame slot that formatting the trace lines of such a frame takes.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "debug/breakpoints.h"
#include "debug/trace_format.h"

namespace {

constexpr double INSTRUCTIONS_PER_FRAME = 71600 / 4;

// Bytes of every kind, so that all decoders and lengths are met.
std::array<uint8_t, 65536> mixedMemory() {
    std::array<uint8_t, 65536> memory{};
    uint32_t x = 12345;
    for (uint8_t& b : memory) {
        x = x * 1103515245 + 12345;
        b = static_cast<uint8_t>(x >> 16);
    }
    return memory;
}

void traceLine(benchmark::State& state) {
    static const std::array<uint8_t, 65536> memory = mixedMemory();
    const MemoryReader read = [](uint16_t a) { return memory[a]; };
    CpuState cpu{};
    uint16_t pc = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cpu.PC = pc;
        const std::string line = formatTraceLine(cpu, read, nullptr, 1, 2);
        benchmark::DoNotOptimize(line.data());
        pc = static_cast<uint16_t>(pc + 3);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["trace_slot_percent"] =
        100.0 * elapsed.count() / static_cast<double>(state.iterations()) * INSTRUCTIONS_PER_FRAME / 0.020;
}
BENCHMARK(traceLine);

// Ten breakpoints of the kinds the headless options make, then the quick test of every access of
// a sweep over memory: what a debugging bus adds to each access the breakpoints do not watch.
void quickTestWithTenBreakpoints(benchmark::State& state) {
    BreakpointList list;
    std::string error;
    for (const char* write : {"7000-71FF", "8000", "9000-9FFF=20", "C000"})
        list.add(*parseBreakpoint(BreakKind::Write, write, nullptr, error));
    for (const char* execute : {"0038", "0066", "7AE9", "8010 if A == 3"})
        list.add(*parseBreakpoint(BreakKind::Execute, execute, nullptr, error));
    list.add(*parseBreakpoint(BreakKind::Read, "6800-6FFF", nullptr, error));
    list.add(*parseBreakpoint(BreakKind::PortOut, "20", nullptr, error));
    uint16_t address = 0;
    for (auto _ : state) {
        const bool any = list.mayHitExecute(address) | list.mayHitRead(static_cast<uint16_t>(address + 1)) |
                         list.mayHitWrite(static_cast<uint16_t>(address + 2));
        benchmark::DoNotOptimize(any);
        address = static_cast<uint16_t>(address + 97);
    }
}
BENCHMARK(quickTestWithTenBreakpoints);

void condition(benchmark::State& state) {
    static const std::array<uint8_t, 65536> memory = mixedMemory();
    const MemoryReader read = [](uint16_t a) { return memory[a]; };
    ExpressionError error;
    const std::optional<Expression> e =
        parseExpression("HL == 0x7000 && (HL) != 0 || (IX+5) < A", nullptr, error);
    CpuState cpu{};
    cpu.HL = 0x7000, cpu.IX = 0x8000, cpu.AF = 0x4000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e->evaluate(cpu, read));
        cpu.HL = static_cast<uint16_t>(cpu.HL + 1);
    }
}
BENCHMARK(condition);

} // namespace

BENCHMARK_MAIN();
