// --sound through a real sound server, timed: a private PulseAudio with a null sink, its monitor
// recorded by parec while pelmo plays a tone program. Prints how long after the program's first
// write of the tone it is heard (the frame of the load, by the run's own report of its first
// frame and rate, against the recording's first sample on this machine's clock) and the longest
// stretch of one level inside the tone (the square wave changes level every 0.46 ms: 2 ms of one
// level is a gap). The goals: heard within 150 ms, no gap.
//
//   bench_sound_server [frames]     (default 300)
#include "child_process.h"
#include "fixture_files.h"
#include "recorded_tone.h"
#include "xvfb_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int RATE = 44100;

// The UTC time of day in milliseconds of "HH:MM:SS.mmm".
long long timeOfDay(const std::string& text) {
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d.%d", &hours, &minutes, &seconds, &milliseconds) != 4) return -1;
    return ((hours * 60LL + minutes) * 60 + seconds) * 1000 + milliseconds;
}

long long nowTimeOfDay() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 86'400'000;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "bench_sound_server: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 300;
    const int loadAfter = 50;
    const std::string parec = findOnPath("parec");
    if (parec.empty()) return fail("parec is not installed (Debian package pulseaudio-utils)");
    DesktopServers servers("bench-sound");
    if (!servers.skip.empty()) return fail(servers.skip);
    if (!writeBytes(servers.scratch + "/tone.vz", vzFile(0xF1, 0x8000, toneProgramBody())))
        return fail("cannot write tone.vz");

    RunningChild recorder = startChild({parec, "--device=test.monitor", "--format=s16le", "--rate=44100",
                                        "--channels=1", "--latency-msec=5", "--raw"},
                                       servers.environment, servers.scratch);
    const ChildStopper stopRecorder{recorder};
    // The recording's first sample: when the file first has samples, less what they last.
    long long recordingStart = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (recordingStart < 0 && std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        const auto size = std::filesystem::file_size(recorder.outputPath, error);
        if (!error && size > 0)
            recordingStart = nowTimeOfDay() - static_cast<long long>(size) * 1000 / (2 * RATE);
        std::this_thread::yield();
    }
    if (recordingStart < 0) return fail("parec recorded nothing");

    ChildResult run = runChild({PELMO_BINARY, "--no-settings", "--sound", "--scale", "1", "--load-after",
                                std::to_string(loadAfter), "--frames", std::to_string(frames), "tone.vz"},
                               servers.environment, servers.scratch, 60 + frames / 25);
    stopChild(recorder);
    if (run.exitCode != 1)
        return fail("pelmo ended with " + std::to_string(run.exitCode) + ": " + run.errors);

    const RecordedTone tone = readRecordedTone(recorder.outputPath);
    const std::vector<int16_t>& samples = tone.samples;
    const std::size_t onset = tone.onset, end = tone.end;
    if (end - onset < static_cast<std::size_t>(RATE)) return fail("less than 1 s of tone recorded");

    std::size_t longest = 0, level = 1, where = onset;
    for (std::size_t i = onset + 1; i < end; ++i) {
        level = samples[i] == samples[i - 1] ? level + 1 : 1;
        if (level > longest) {
            longest = level;
            where = i;
        }
    }

    const std::string report = "frames from ";
    const std::size_t at = run.errors.find(report);
    const std::size_t secondsAt = run.errors.find(" UTC, ", at);
    if (at == std::string::npos || secondsAt == std::string::npos)
        return fail("no frame report: " + run.errors);
    const long long firstFrame = timeOfDay(run.errors.substr(at + report.size(), 12));
    const double seconds = std::atof(run.errors.c_str() + secondsAt + 6);
    const double firstWrite = static_cast<double>(firstFrame) + 1000.0 * seconds * loadAfter / frames;
    const double heard = static_cast<double>(recordingStart) + 1000.0 * static_cast<double>(onset) / RATE;

    std::printf("tone heard %.1f ms after its first write (goal: at most 150)\n", heard - firstWrite);
    std::printf("longest stretch of one level: %.2f ms, ending %.3f s into the tone (goal: at most 2)\n",
                1000.0 * static_cast<double>(longest) / RATE, static_cast<double>(where - onset) / RATE);
    const std::size_t queue = run.errors.find("pelmo: sound: ");
    if (queue != std::string::npos)
        std::printf("%s", run.errors.substr(queue, run.errors.find('\n', queue) + 1 - queue).c_str());
    return 0;
}
