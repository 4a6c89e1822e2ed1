// --sound played through a real sound server: a private PulseAudio with a null sink, its monitor
// recorded by parec. Run by itself (RUN_SERIAL): the other tests of the project running beside it
// would load the machine far beyond what a desktop sees. How soon the tone is heard and how long
// its longest gap is are measured in bench/sound, not judged here.
#include "child_process.h"
#include "fixture_files.h"
#include "recorded_tone.h"
#include "xvfb_server.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int RATE = 44100;

// The counts of the run's "pelmo: sound: ..." line.
struct QueueReport {
    long long frames = -1, ranDry = -1, leftOut = -1;
    double lowestRatio = 0, highestRatio = 0;
};

bool readQueueReport(const std::string& errors, QueueReport& report) {
    const std::size_t at = errors.find("pelmo: sound: ");
    return at != std::string::npos &&
           std::sscanf(
               errors.c_str() + at,
               "pelmo: sound: %lld frames queued, ran dry %lld times after the start, %lld samples left "
               "out, ratio %lf to %lf",
               &report.frames, &report.ranDry, &report.leftOut, &report.lowestRatio,
               &report.highestRatio) == 5;
}

// A tone program played with --sound into a null sink, its monitor recorded: the output queue
// never ran dry after its start and never left samples out, its resampling stayed within its
// bound, and what the sink played has the tone's pitch.
TEST(DesktopSound, AToneThroughARealSoundServerNeverBreaksUp) {
    const std::string parec = findOnPath("parec");
    if (parec.empty()) GTEST_SKIP() << "parec is not installed (Debian package pulseaudio-utils)";
    DesktopServers servers("desktop-sound");
    if (!servers.skip.empty()) GTEST_SKIP() << servers.skip;
    ASSERT_TRUE(writeBytes(servers.scratch + "/tone.vz", vzFile(0xF1, 0x8000, toneProgramBody())));

    RunningChild recorder = startChild({parec, "--device=test.monitor", "--format=s16le", "--rate=44100",
                                        "--channels=1", "--latency-msec=5", "--raw"},
                                       servers.environment, servers.scratch);
    const ChildStopper stopRecorder{recorder};
    // The recorder is connected once it writes samples (the null sink's silence).
    ASSERT_TRUE(waitForFileSize(recorder.outputPath, 1, 20)) << "parec recorded nothing";

    const int loadAfter = 25, frames = 150;
    ChildResult run = runChild({PELMO_BINARY, "--no-settings", "--sound", "--scale", "1", "--load-after",
                                std::to_string(loadAfter), "--frames", std::to_string(frames), "tone.vz"},
                               servers.environment, servers.scratch, 60);
    stopChild(recorder);
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors.find("no audio output"), std::string::npos) << run.errors;

    QueueReport report;
    ASSERT_TRUE(readQueueReport(run.errors, report)) << run.errors;
    EXPECT_EQ(report.frames, frames) << "every frame's samples were queued";
    EXPECT_EQ(report.ranDry, 0) << "the queue ran dry and was padded\n" << run.errors;
    EXPECT_EQ(report.leftOut, 0) << "samples were left out of a full queue\n" << run.errors;
    EXPECT_GE(report.lowestRatio, 0.995);
    EXPECT_LE(report.highestRatio, 1.005);

    const RecordedTone tone = readRecordedTone(recorder.outputPath);
    const std::vector<int16_t>& samples = tone.samples;
    const std::size_t onset = tone.onset, end = tone.end;
    ASSERT_GT(end - onset, static_cast<std::size_t>(RATE * 3 / 2)) << "less than 1.5 s of tone recorded";

    // The pitch: rising zero crossings over the tone without its first and last half second. The
    // resampling moves it by the ratio, at most half a percent.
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
}

} // namespace
