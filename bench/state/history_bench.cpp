// What keeping the rewind history costs next to the frames it is kept for: keepState once every
// five frames, as the window does, against the frame itself (runMachineFrame); the goal is at
// most 10 % of a frame's work for real programs (about 3 % measured for both of them here; the
// stress case, a new key state at every entry, about 11-16 %). Three programs: one that changes a byte of the
// screen, a real game when the shared fixtures are there, and a stress case that rewrites kilobytes of RAM
// every frame, so that its entries are large and it takes new key states often.
#include "machine/state_history.h"
#include "machine/vz_machine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// DI / loop: LD HL,7000h / INC (HL) / JR loop.
const std::vector<uint8_t> QUIET = {0xF3, 0x21, 0x00, 0x70, 0x34, 0x18, 0xFD};
// DI / again: LD HL,9000h / next: INC (HL) / INC HL / LD A,H / OR A / JR NZ,next / JR again.
const std::vector<uint8_t> BUSY = {0xF3, 0x21, 0x00, 0x90, 0x34, 0x23, 0x7C, 0xB7, 0x20, 0xFA, 0x18, 0xF5};

VzMachine machine;
StateHistory history;

bool prepare(const std::vector<uint8_t>& program, const std::string& file) {
    MachineFiles files;
    files.romPath = "/nonexistent/vzrom.v20";
    files.fontPath = "/nonexistent/vz200.fnt";
    powerOnMachine(machine, files);
    clearHistory(history);
    if (file.empty()) {
        std::copy(program.begin(), program.end(), machine.memoryImage + 0x8000);
        machine.cpu.PC = 0x8000;
        return true;
    }
    // The open ROM's start first, as a user's run has it, then the game.
    for (int frame = 0; frame < 50; ++frame)
        runMachineFrame(machine, false);
    std::string error;
    return loadVzFile(machine, file, error);
}

void measure(benchmark::State& state, const std::vector<uint8_t>& program, const std::string& file = {}) {
    if (!file.empty() && !std::filesystem::exists(file)) {
        state.SkipWithError("no real VZ program files beside the repository");
        return;
    }
    double fastestFrame = 1e9;
    double keepTotal = 0;
    int64_t keeps = 0;
    for (auto _ : state) {
        if (!prepare(program, file)) {
            state.SkipWithError("the program did not load");
            return;
        }
        // Past the first 30 s, so that the history is full and drops as it keeps.
        for (int frame = 0; frame < 2000; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            runMachineFrame(machine, false);
            const auto ran = std::chrono::steady_clock::now();
            fastestFrame = std::min(fastestFrame, std::chrono::duration<double>(ran - start).count());
            if (frame % history.settings.framesPerEntry != 0) continue;
            keepState(history, machine, {}, {});
            keepTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - ran).count();
            ++keeps;
        }
    }
    const double keepPerFrame = keepTotal / static_cast<double>(keeps) / history.settings.framesPerEntry;
    state.counters["frame_us"] = fastestFrame * 1e6;
    state.counters["keep_us"] = keepTotal / static_cast<double>(keeps) * 1e6;
    state.counters["extra_percent"] = 100.0 * keepPerFrame / fastestFrame;
    state.counters["history_kb"] = static_cast<double>(history.bytes) / 1024.0;
    state.counters["history_s"] =
        static_cast<double>(history.entries.size()) * history.settings.framesPerEntry / FRAMES_PER_SECOND;
}

void BM_QuietProgram(benchmark::State& state) {
    measure(state, QUIET);
}
void BM_RealGame(benchmark::State& state) {
    measure(state, {}, std::string(BENCH_FIXTURE_DIR) + "/mc_jumpcar.vz");
}
void BM_StressBusyMemory(benchmark::State& state) {
    measure(state, BUSY);
}

} // namespace

BENCHMARK(BM_QuietProgram)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RealGame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StressBusyMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
