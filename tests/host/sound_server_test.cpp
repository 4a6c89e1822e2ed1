// --sound played through a real sound server: a private PulseAudio with a null sink, its monitor
// recorded by parec. Run by itself (RUN_SERIAL): the tone must not break up, and the other tests
// of the project running beside it would load the machine far beyond what a desktop sees.
#include "child_process.h"
#include "fixture_files.h"
#include "xvfb_server.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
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

// A tone program played with --sound into a null sink, its monitor recorded: the tone has its
// pitch, never breaks up, and is heard soon after the program starts writing it.
TEST(DesktopSound, AToneThroughARealSoundServerNeverBreaksUp) {
    const std::string parec = findOnPath("parec");
    if (parec.empty()) GTEST_SKIP() << "parec is not installed (Debian package pulseaudio-utils)";
    DesktopServers servers("desktop-sound");
    if (!servers.skip.empty()) GTEST_SKIP() << servers.skip;
    ASSERT_TRUE(writeBytes(servers.scratch + "/tone.vz", vzFile(0xF1, 0x8000, toneProgramBody())));

    RunningChild recorder = startChild({parec, "--device=test.monitor", "--format=s16le", "--rate=44100",
                                        "--channels=1", "--latency-msec=5", "--raw"},
                                       servers.environment, servers.scratch);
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
    ASSERT_GE(recordingStart, 0) << "parec recorded nothing";

    const int loadAfter = 50, frames = 300;
    ChildResult run = runChild({PELMO_BINARY, "--no-settings", "--sound", "--scale", "1", "--load-after",
                                std::to_string(loadAfter), "--frames", std::to_string(frames), "tone.vz"},
                               servers.environment, servers.scratch, 60);
    stopChild(recorder);
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors.find("no audio output"), std::string::npos) << run.errors;

    const std::string bytes = readWholeFile(recorder.outputPath);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    auto loud = [](int16_t v) { return std::abs(v) > 1000; };
    std::size_t onset = 0, end = samples.size();
    while (onset < samples.size() && !loud(samples[onset]))
        ++onset;
    while (end > onset && !loud(samples[end - 1]))
        --end;
    ASSERT_GT(end - onset, static_cast<std::size_t>(3 * RATE)) << "less than 3 s of tone recorded";

    // The pitch: rising zero crossings over the tone without its first and last half second.
    long first = -1, last = -1, rises = 0;
    for (std::size_t i = onset + RATE / 2; i < end - RATE / 2; ++i) {
        if (samples[i - 1] <= 0 && samples[i] > 0) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++rises;
        }
    }
    const double wanted = 3'580'000.0 / (2 * TONE_HALF_CYCLE);
    const double measured = (rises - 1) * double{RATE} / static_cast<double>(last - first);
    EXPECT_NEAR(measured, wanted, wanted * 0.005);

    // No flat stretch: the square wave's level changes every 0.46 ms; 2 ms of one level is a gap.
    std::size_t longest = 0, run_ = 1, where = onset;
    for (std::size_t i = onset + 1; i < end; ++i) {
        run_ = samples[i] == samples[i - 1] ? run_ + 1 : 1;
        if (run_ > longest) {
            longest = run_;
            where = i;
        }
    }
    EXPECT_LE(longest, static_cast<std::size_t>(RATE * 2 / 1000))
        << "a flat stretch of " << longest << " samples ending " << double(where - onset) / RATE
        << " s into the tone";

    // The first write: the frame loadAfter, by the run's own report of its first frame and rate.
    const std::string report = "frames from ";
    const std::size_t at = run.errors.find(report);
    ASSERT_NE(at, std::string::npos) << run.errors;
    const long long firstFrame = timeOfDay(run.errors.substr(at + report.size(), 12));
    const std::size_t secondsAt = run.errors.find(" UTC, ", at);
    ASSERT_NE(secondsAt, std::string::npos);
    const double seconds = std::atof(run.errors.c_str() + secondsAt + 6);
    const double firstWrite = static_cast<double>(firstFrame) + 1000.0 * seconds * loadAfter / frames;
    const double heard = static_cast<double>(recordingStart) + 1000.0 * static_cast<double>(onset) / RATE;
    EXPECT_LE(heard - firstWrite, 150.0)
        << "the tone was heard " << heard - firstWrite << " ms after its start";
    EXPECT_GE(heard - firstWrite, -20.0) << "heard before it was written: the clocks of the test disagree";
}

} // namespace
