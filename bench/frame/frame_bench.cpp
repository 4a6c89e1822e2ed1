// What a whole machine frame (runMachineFrame: processor, compose) costs with the speaker, the
// cassette output and a tape taken by the host, against the plain machine; the goal is under
// 10 % more. Two programs do what programs do: a 1 kHz tone (a few dozen latch writes a frame)
// and a tape loader's polling of the cassette input (a read every 32 T-states). Two are stress
// cases no real program comes near: a latch write every 32 T-states, and an echo of the input to
// the output that writes the latch on every poll.
#include "machine/vz_machine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

// DI / LD A,01h / loop: LD (6800h),A / XOR 21h / LD B,219 / DJNZ $ / JR loop: about 1 kHz.
const std::vector<uint8_t> TONE = {0xF3, 0x3E, 0x01, 0x32, 0x00, 0x68, 0xEE,
                                   0x21, 0x06, 219,  0x10, 0xFE, 0x18, 0xF5};
// DI / high: LD A,(68FEh) / AND 40h / JR Z,high / INC B / low: LD A,(68FEh) / AND 40h /
// JR NZ,low / JR high: waits for each edge of the input, as a tape loader does.
const std::vector<uint8_t> LOADER = {0xF3, 0x3A, 0xFE, 0x68, 0xE6, 0x40, 0x28, 0xF9, 0x04,
                                     0x3A, 0xFE, 0x68, 0xE6, 0x40, 0x20, 0xF9, 0x18, 0xEF};
// DI / LD A,01h / loop: LD (6800h),A / XOR 21h / JR loop: a full speaker swing every 32 T-states.
const std::vector<uint8_t> TOGGLE = {0xF3, 0x3E, 0x01, 0x32, 0x00, 0x68, 0xEE, 0x21, 0x18, 0xF9};
// DI / loop: LD A,(68FEh) / AND 40h / JR Z,out / LD A,06h / out: LD (6800h),A / JR loop.
const std::vector<uint8_t> ECHO = {0xF3, 0x3A, 0xFE, 0x68, 0xE6, 0x40, 0x28, 0x02,
                                   0x3E, 0x06, 0x32, 0x00, 0x68, 0x18, 0xF2};

VzMachine machine;
CassettePlayer tape;
int64_t sampleSum = 0; // keeps the samples from being optimised away

void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    sampleSum += std::accumulate(samples, samples + count, int64_t{0});
}
void takeCassette(void*, const uint8_t* samples, int32_t count) {
    sampleSum += std::accumulate(samples, samples + count, int64_t{0});
}

void prepare(const std::vector<uint8_t>& program, bool soundAndTape) {
    MachineFiles files;
    files.romPath = "/nonexistent/vzrom.v20";
    files.fontPath = "/nonexistent/vz200.fnt";
    machine.host = MachineHost{};
    powerOnMachine(machine, files);
    std::copy(program.begin(), program.end(), machine.memoryImage + 0x8000);
    machine.cpu.PC = 0x8000;
    if (!soundAndTape) return;
    // A square wave of 1.2 kHz at 44100 Hz, long enough for the frames of one benchmark run
    // (power-on starts the time again).
    static const std::vector<uint8_t> wave = [] {
        std::vector<uint8_t> levels(44100 * 120);
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = (i / 18) % 2;
        return levels;
    }();
    if (tape.levels.empty()) tape.levels = wave;
    tape.sampleRate = 44100;
    startCassette(tape, 0);
    machine.host.speakerSamples = takeSpeaker;
    machine.host.cassetteSamples = takeCassette;
    machine.host.cassetteIn = &tape;
}

// Both machines in turn, in blocks of frames, so that both see the same load on a shared host;
// extra_percent compares the fastest frame of each, which noise from elsewhere only slows.
void compareInTurn(benchmark::State& state, const std::vector<uint8_t>& program) {
    constexpr int BLOCK = 25;
    double fastest[2] = {1e9, 1e9};
    for (auto _ : state) {
        for (int soundAndTape = 0; soundAndTape < 2; ++soundAndTape) {
            prepare(program, soundAndTape != 0);
            for (int frame = 0; frame < BLOCK; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                runMachineFrame(machine, false);
                const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
                fastest[soundAndTape] = std::min(fastest[soundAndTape], elapsed.count());
            }
        }
    }
    benchmark::DoNotOptimize(sampleSum);
    machine.host = MachineHost{};
    state.counters["plain_us"] = fastest[0] * 1e6;
    state.counters["sound_tape_us"] = fastest[1] * 1e6;
    state.counters["extra_percent"] = 100.0 * (fastest[1] / fastest[0] - 1.0);
}

void BM_ToneLoop(benchmark::State& state) {
    compareInTurn(state, TONE);
}
void BM_TapeLoader(benchmark::State& state) {
    compareInTurn(state, LOADER);
}
void BM_StressLatchWrites(benchmark::State& state) {
    compareInTurn(state, TOGGLE);
}
void BM_StressTapeEcho(benchmark::State& state) {
    compareInTurn(state, ECHO);
}

} // namespace

BENCHMARK(BM_ToneLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapeLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressLatchWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressTapeEcho)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
