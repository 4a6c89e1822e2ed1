// Decoding a recording of some 37 MB against merely reading the same file in the same chunks.
// Both report bytes per second of the recording; the decoder should not be much slower than the
// read alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "console.h"
#include "run.h"
#include "samples.h"
#include "tape_generator.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
    fs::path directory;
    fs::path recording;
    std::size_t size = 0;
};

// A machine-code record of 65000 bytes at 24/48 samples per short/long period, made once.
const Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        std::string pattern = (fs::temp_directory_path() / "datasift-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        f.directory = pattern;
        f.recording = f.directory / "big.pcm";
        RecordOnTape record;
        record.data.resize(65000);
        uint32_t seed = 1;
        for (uint8_t& byte : record.data) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(seed >> 16);
        }
        std::vector<uint8_t> samples =
            makeRecording(record, SignalShape{.shortPeriod = 24, .longPeriod = 48});
        std::ofstream(f.recording, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size()));
        f.size = samples.size();
        std::atexit([] { fs::remove_all(fixture().directory); });
        return f;
    }();
    return made;
}

void ReadOnly(benchmark::State& state) {
    const Fixture& f = fixture();
    std::vector<uint8_t> chunk(SAMPLE_CHUNK_SIZE);
    for (auto _ : state) {
        int fd = open(f.recording.c_str(), O_RDONLY);
        uint64_t sum = 0;
        for (ssize_t got; (got = read(fd, chunk.data(), chunk.size())) > 0;)
            sum += chunk[static_cast<std::size_t>(got) - 1];
        close(fd);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

// Only the period measurement over the whole file, without bits, bytes, files or console: with the
// fast path, and with the plain sample loop that builds without it use.
void measurePeriods(benchmark::State& state, PeriodScanner scanner) {
    const Fixture& f = fixture();
    auto source = std::make_unique<SampleSource>();
    for (auto _ : state) {
        int fd = open(f.recording.c_str(), O_RDONLY);
        startSampleSource(*source, fd, RunSettings{});
        source->scanner = scanner;
        int64_t periods = 0;
        while (measurePeriod(*source) >= 0)
            ++periods;
        close(fd);
        benchmark::DoNotOptimize(periods);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

void MeasurePeriods(benchmark::State& state) {
    measurePeriods(state, fastestPeriodScanner());
}
void MeasurePeriodsSampleLoop(benchmark::State& state) {
    measurePeriods(state, PeriodScanner::SampleLoop);
}

void Decode(benchmark::State& state) {
    const Fixture& f = fixture();
    fs::current_path(f.directory);
    std::string text;
    for (auto _ : state) {
        text.clear();
        Console console{.capture = &text};
        int status = runDatasift({"big.pcm"}, console, nullptr);
        if (status != 0) state.SkipWithError(("decoding failed:\n" + text).c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(MeasurePeriods)->Unit(benchmark::kMillisecond);
BENCHMARK(MeasurePeriodsSampleLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
