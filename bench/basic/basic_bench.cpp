// The open BASIC's pace: classic benchmarks run to their end on a plain memory, each reporting the
// emulated seconds it takes at the VZ's 3.58 MHz (the counter emulated_s, from the cost table, the
// same on every host) and, as frames per second, what a frame of BASIC costs the host. The
// Rugg/Feldman programs BM1 to BM5 (Kilobaud, 1977), which use only what the interpreter has so
// far; an empty FOR/NEXT of 1000 passes, whose VZ time is about 1 s by VZ-BASIC's own idiom.
#include "basic/basic_ram.h"
#include "basic/interpreter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int32_t FRAME_CYCLES = 71600;
constexpr double CLOCK_HZ = 3579545.0;

struct Program {
    const char* name;
    std::vector<const char*> lines;
};

const Program PROGRAMS[] = {
    {"BM1", {"100 PRINT \"S\"", "200 FOR K=1 TO 1000", "300 NEXT K", "400 PRINT \"E\"", "500 END"}},
    {"BM2",
     {"100 PRINT \"S\"", "200 K=0", "300 K=K+1", "400 IF K<1000 THEN 300", "500 PRINT \"E\"", "600 END"}},
    {"BM3",
     {"100 PRINT \"S\"", "200 K=0", "300 K=K+1", "340 A=K/K*K+K-K", "400 IF K<1000 THEN 300",
      "500 PRINT \"E\"", "600 END"}},
    {"BM4",
     {"100 PRINT \"S\"", "200 K=0", "300 K=K+1", "340 A=K/2*3+4-5", "400 IF K<1000 THEN 300",
      "500 PRINT \"E\"", "600 END"}},
    {"BM5",
     {"100 PRINT \"S\"", "200 K=0", "300 K=K+1", "340 A=K/2*3+4-5", "350 GOSUB 820", "400 IF K<1000 THEN 300",
      "500 PRINT \"E\"", "600 END", "820 RETURN"}},
    {"FOR/NEXT x1000", {"10 FOR I=1 TO 1000:NEXT"}},
};

struct FlatBasic {
    std::array<uint8_t, 65536> memory{};
    BasicMachine machine;
    BasicRecord record;
};

void enter(FlatBasic& basic, const std::string& line) {
    basic.memory[CURSOR_COLUMN] = 0;
    enterBasicLine(basic.machine, basic.record, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
}

// Runs the program from RUN to READY: the T-states and the frames it took.
int64_t runToEnd(FlatBasic& basic, int64_t& frames) {
    enter(basic, "RUN");
    int64_t cycles = 0;
    for (frames = 0; basic.record.phase == BasicPhase::RUNNING; ++frames)
        cycles += runBasic(basic.machine, basic.record, FRAME_CYCLES);
    return cycles;
}

void runProgram(benchmark::State& state, const Program& program) {
    FlatBasic basic;
    basic.memory[MEMORY_TOP_POINTER] = 0xFF;
    basic.memory[MEMORY_TOP_POINTER + 1] = 0xFF;
    basic.machine.context = &basic;
    basic.machine.read = [](void* self, uint16_t address) {
        return static_cast<FlatBasic*>(self)->memory[address];
    };
    basic.machine.write = [](void* self, uint16_t address, uint8_t value) {
        static_cast<FlatBasic*>(self)->memory[address] = value;
    };
    basic.machine.print = [](void* self, uint8_t c) {
        uint8_t& column = static_cast<FlatBasic*>(self)->memory[CURSOR_COLUMN];
        column = c == 13 ? 0 : static_cast<uint8_t>((column + 1) % 32);
    };
    startBasic(basic.machine, basic.record);
    for (const char* line : program.lines)
        enter(basic, line);
    int64_t cycles = 0, frames = 0, allFrames = 0;
    for (auto _ : state) {
        cycles = runToEnd(basic, frames);
        allFrames += frames;
    }
    state.counters["emulated_s"] = static_cast<double>(cycles) / CLOCK_HZ;
    state.SetItemsProcessed(allFrames);
}

} // namespace

int main(int argc, char** argv) {
    for (const Program& program : PROGRAMS)
        benchmark::RegisterBenchmark(program.name, runProgram, program)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
