// A 30-minute recording at 44.1 kHz, 8-bit mono WAV in the VZ ROM's timing: one record of 65535
// bytes behind a leader of some 15 minutes, so that datasift (which stops after one record) reads
// the whole file as well. Goal: vztape under 1 s on one core, and within 5 times datasift.
// And the reader on 10 minutes of worn tape at 22.05 kHz, records of 1 KB low-passed to 1 kHz,
// 10 % fast with wobble and a drifting centre, which the edges half miss: the shapes' second look
// reads most of it again. Goal: under 2 s, a cost in proportion to the recording's length.
// And vzwav's peak memory on a short and a long recording: the same for both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tape/damage.h"
#include "tape/encoder.h"
#include "tape/reader.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr double RATE = 44100;
constexpr double MINUTES = 30;

struct Fixture {
    fs::path directory;
    std::vector<float> samples;
};

void appendLe(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

const Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        std::string pattern = (fs::temp_directory_path() / "vztape-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        f.directory = pattern;
        tape::TapeRecord record{tape::TYPE_MACHINE_CODE, "BENCH", 0x0000, std::vector<uint8_t>(65535)};
        uint32_t seed = 1;
        for (uint8_t& byte : record.data) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(seed >> 16);
        }
        const double byteSeconds = 8 * tape::BIT_CELL_US * 1e-6;
        const int leader = static_cast<int>((MINUTES * 60 - 1) / byteSeconds) - 65535 - 40;
        tape::Signal signal;
        tape::appendSilence(signal, 0.2 * RATE);
        tape::appendRecord(signal, tape::recordBytes(record, {leader, tape::TRAILER_COUNT}),
                           tape::vzTiming(RATE));
        tape::appendClosingEdge(signal, tape::vzTiming(RATE));
        tape::appendSilence(signal, MINUTES * 60 * RATE - static_cast<double>(signal.samples.size()));
        f.samples = std::move(signal.samples);
        const std::vector<uint8_t> data = tape::unsignedSamples(f.samples, 90);
        std::vector<uint8_t> header = {'R', 'I', 'F', 'F'};
        appendLe(header, static_cast<uint32_t>(36 + data.size()), 4);
        for (char c : std::string("WAVEfmt "))
            header.push_back(static_cast<uint8_t>(c));
        appendLe(header, 16, 4);
        appendLe(header, 1, 2);
        appendLe(header, 1, 2);
        appendLe(header, static_cast<uint32_t>(RATE), 4);
        appendLe(header, static_cast<uint32_t>(RATE), 4);
        appendLe(header, 1, 2);
        appendLe(header, 8, 2);
        for (char c : std::string("data"))
            header.push_back(static_cast<uint8_t>(c));
        appendLe(header, static_cast<uint32_t>(data.size()), 4);
        std::ofstream file(f.directory / "tape.wav", std::ios::binary);
        file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // The path is kept apart from the fixture, which is gone by the time exit handlers run.
        static fs::path directory;
        directory = f.directory;
        std::atexit([] { fs::remove_all(directory); });
        return f;
    }();
    return made;
}

// Runs a program in directory; its exit status, and its peak memory in kilobytes in peakKilobytes
// when given.
int runProgram(const fs::path& directory, const char* program, std::vector<std::string> arguments,
               long* peakKilobytes = nullptr) {
    std::vector<char*> argv = {const_cast<char*>(program)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const fs::path previous = fs::current_path();
    fs::current_path(directory);
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (peakKilobytes) *peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program on the recording in the fixture's directory; its exit status.
int runOnRecording(const char* program, std::vector<std::string> arguments) {
    return runProgram(fixture().directory, program, std::move(arguments));
}

void setMinutes(benchmark::State& state) {
    state.counters["recording_minutes"] = MINUTES;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture().samples.size()));
}

void Vztape(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        if (runOnRecording(VZTAPE_PATH, {"--list", "tape.wav"}) != 0)
            state.SkipWithError("vztape did not read the record");
    }
    setMinutes(state);
}

void Datasift(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        if (runOnRecording(DATASIFT_PATH, {"tape.wav"}) != 0)
            state.SkipWithError("datasift did not read the record");
    }
    setMinutes(state);
}

// vzwav writing a 9 KB program behind a leader of the argument's bytes at 192 kHz (25 MB and
// 279 MB of WAV): its peak memory stays the same whatever the length, as it writes the recording
// as it makes it. It runs first, before the fixture fills this process: a child's peak counts
// what it shared with its parent until it started the program.
void VzwavPeakMemory(benchmark::State& state) {
    static const fs::path directory = [] {
        std::string pattern = (fs::temp_directory_path() / "vzwav-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { fs::remove_all(directory); });
        return fs::path(pattern);
    }();
    const fs::path program = directory / "program.vz";
    if (!fs::exists(program)) {
        std::vector<uint8_t> file = {'V', 'Z', 'F', '0', 'B', 'E', 'N', 'C', 'H'};
        file.resize(21, 0);
        file.insert(file.end(), {tape::TYPE_MACHINE_CODE, 0x00, 0x7B});
        for (int i = 0; i < 9000; ++i)
            file.push_back(static_cast<uint8_t>(i * 37));
        std::ofstream(program, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    long peak = 0;
    const std::string out = (directory / "out.wav").string();
    for (auto _ : state) {
        if (runProgram(
                directory, VZWAV_PATH,
                {"--rate", "192000", "--leader", std::to_string(state.range(0)), program.string(), out},
                &peak) != 0)
            state.SkipWithError("vzwav did not write the recording");
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
    state.counters["wav_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    fs::remove(out);
}

// The reader alone, on the float samples in memory: no file, no conversion.
void ReaderInMemory(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        const std::vector<tape::FoundRecord> found = tape::readRecording(f.samples, RATE, 1);
        if (found.size() != 1 || found[0].decoded.fault != tape::RecordFault::None)
            state.SkipWithError("the reader did not read the record");
    }
    setMinutes(state);
}

// 10 minutes of records of 1 KB with pauses of 2 s, worn as an old tape is.
const tape::DamagedRecording& wornTape() {
    static const tape::DamagedRecording made = [] {
        constexpr double WORN_RATE = 22050;
        tape::Signal signal;
        uint32_t seed = 7;
        for (int n = 0; static_cast<double>(signal.samples.size()) < 10 * 60 * WORN_RATE; ++n) {
            tape::TapeRecord record{tape::TYPE_MACHINE_CODE, "WORN" + std::to_string(n), 0x8000,
                                    std::vector<uint8_t>(1024)};
            for (uint8_t& byte : record.data) {
                seed = seed * 1103515245u + 12345u;
                byte = static_cast<uint8_t>(seed >> 16);
            }
            tape::appendSilence(signal, 2 * WORN_RATE);
            tape::appendRecord(signal, tape::recordBytes(record), tape::vzTiming(WORN_RATE));
            tape::appendClosingEdge(signal, tape::vzTiming(WORN_RATE));
        }
        tape::TapeDamage damage;
        damage.speed = 1.1;
        damage.wobble = 0.02;
        damage.wobbleHz = 0.7;
        damage.lowPassHz = 1000;
        damage.drift = 0.2;
        return tape::applyDamage(std::move(signal.samples), WORN_RATE, damage);
    }();
    return made;
}

void ReaderWornTape(benchmark::State& state) {
    const tape::DamagedRecording& worn = wornTape();
    std::size_t whole = 0;
    for (auto _ : state) {
        const std::vector<tape::FoundRecord> found = tape::readRecording(worn.samples, 22050, worn.channels);
        whole = static_cast<std::size_t>(
            std::count_if(found.begin(), found.end(), [](const tape::FoundRecord& r) {
                return r.decoded.fault == tape::RecordFault::None;
            }));
        if (whole == 0) state.SkipWithError("the reader read no record whole");
    }
    state.counters["records_whole"] = static_cast<double>(whole);
    state.counters["recording_minutes"] = 10;
}

BENCHMARK(VzwavPeakMemory)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(Vztape)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Datasift)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReaderInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReaderWornTape)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
