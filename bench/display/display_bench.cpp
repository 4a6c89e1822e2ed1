// What composing one frame costs, in text and in graphics mode, against the 20 ms a frame has at
// 50 frames per second; the slot_percent counter is the share of that slot one frame takes.
#include "machine/vz_machine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr double FRAME_SLOT_SECONDS = 0.020;

VzMachine machine;

void prepareMachine(uint8_t latch) {
    static const std::vector<uint8_t> font = [] {
        std::vector<uint8_t> bytes(FONT_DATA_SIZE);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 29 + i / 12);
        return bytes;
    }();
    MachineFiles files;
    files.romPath = "/nonexistent/vzrom.v20";
    files.fontPath = "/nonexistent/vz200.fnt";
    files.fontFallback = font;
    powerOnMachine(machine, files);
    for (int i = 0; i < VIDEO_RAM_SIZE; ++i)
        videoRam(machine)[i] = static_cast<uint8_t>(i * 7 + i / 32);
    machine.outputLatch = latch;
}

void composeInMode(benchmark::State& state, uint8_t latch) {
    prepareMachine(latch);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        composeFrame(machine);
        benchmark::DoNotOptimize(machine.frameBitmap);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Per cent of the 20 ms frame slot one composed frame takes; "well under 1%" is the goal.
    state.counters["slot_percent"] =
        100.0 * elapsed.count() / static_cast<double>(state.iterations()) / FRAME_SLOT_SECONDS;
}

void BM_ComposeText(benchmark::State& state) {
    composeInMode(state, 0x00);
}
void BM_ComposeTextColourSet1(benchmark::State& state) {
    composeInMode(state, LATCH_COLOUR_SET);
}
void BM_ComposeGraphics(benchmark::State& state) {
    composeInMode(state, LATCH_GRAPHICS);
}
void BM_ComposeGraphicsColourSet1(benchmark::State& state) {
    composeInMode(state, LATCH_GRAPHICS | LATCH_COLOUR_SET);
}

void BM_BuildGlyphAtlas(benchmark::State& state) {
    prepareMachine(0);
    for (auto _ : state) {
        buildGlyphAtlas(machine);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_ComposeText);
BENCHMARK(BM_ComposeTextColourSet1);
BENCHMARK(BM_ComposeGraphics);
BENCHMARK(BM_ComposeGraphicsColourSet1);
BENCHMARK(BM_BuildGlyphAtlas);

BENCHMARK_MAIN();
