// What the emulator's frame step costs against the 20 ms a frame has at 50 frames per second:
// runFrame of the VZ machine on the open ROM and composeFrame, as the host's frame step runs
// them (the keyboard scan and the window's paint left out). slot_percent is the share of the
// slot one frame takes. A machine-code program keeps the processor busy for the second case.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine/vz_bus.h"
#include "machine/vz_machine.h"
#include "rom/open_images.h"

namespace {

VzMachine machine;

constexpr double FRAME_SLOT_SECONDS = 0.020;
constexpr int BOOT_FRAMES = 100; // the open ROM is at its prompt well before this

void powerOnOpenMachine() {
    MachineFiles files;
    files.romPath = "/nonexistent/vzrom.v20";
    files.fontPath = "/nonexistent/vz200.fnt";
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    powerOnMachine(machine, files);
    runningMachine = &machine;
    for (int frame = 0; frame < BOOT_FRAMES; ++frame)
        runFrame(machine);
}

// withPicture false: the processor's part alone.
void measureFrames(benchmark::State& state, bool withPicture = true) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        runFrame(machine);
        if (withPicture) composeFrame(machine);
        benchmark::DoNotOptimize(machine.frameBitmap);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["slot_percent"] =
        100.0 * elapsed.count() / static_cast<double>(state.iterations()) / FRAME_SLOT_SECONDS;
}

// The open ROM waiting at its prompt for a key.
void frameStepAtPrompt(benchmark::State& state) {
    powerOnOpenMachine();
    measureFrames(state);
}
BENCHMARK(frameStepAtPrompt)->Unit(benchmark::kMicrosecond);

void runFrameAtPrompt(benchmark::State& state) {
    powerOnOpenMachine();
    measureFrames(state, false);
}
BENCHMARK(runFrameAtPrompt)->Unit(benchmark::kMicrosecond);

// A real machine-code game from the shared fixtures, when they are there (PELMO_BENCH_VZ names
// another program file).
void frameStepRunningProgram(benchmark::State& state) {
    const char* chosen = std::getenv("PELMO_BENCH_VZ");
    const std::string path = chosen ? chosen : BENCH_FIXTURE_DIR "/mc_jumpcar.vz";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no " + path).c_str());
        return;
    }
    powerOnOpenMachine();
    std::string error;
    if (!loadVzFile(machine, path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    measureFrames(state, state.range(0) != 0);
}
BENCHMARK(frameStepRunningProgram)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameStepRunningProgram)->Arg(0)->Name("runFrameRunningProgram")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
