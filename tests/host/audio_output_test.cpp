#include "host/audio_output.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int32_t FRAME = 882; // samples of one frame
constexpr int64_t TARGET = AUDIO_TARGET_FRAMES * FRAME;

// The ratio follows the queue's distance from the target, by at most half a percent either way.
TEST(AudioQueue, RatioFollowsTheQueueWithinItsBound) {
    struct Case {
        const char* name;
        int64_t queued;
        double ratio;
    };
    const Case cases[] = {
        {"at the target: the machine's own rate", TARGET, 1.0},
        {"half a target too full: a quarter percent faster", TARGET + TARGET / 2, 1.0025},
        {"a whole target too full: the bound", 2 * TARGET, 1.005},
        {"far too full: still the bound", 10 * TARGET, 1.005},
        {"empty: the bound the other way", 0, 0.995},
        {"a quarter low", TARGET - TARGET / 4, 1.0 - 0.005 / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(queueRatio(c.queued, TARGET), c.ratio, 1e-9) << c.name;
}

// The queue kept leaves two frames of the device's buffer free, and is never more than the target
// nor less than one frame.
TEST(AudioQueue, TargetLeavesRoomInTheBufferTheDeviceGranted) {
    struct Case {
        const char* name;
        int64_t bufferSamples, target;
    };
    const Case cases[] = {
        {"the buffer asked for: the whole target", AUDIO_BUFFER_FRAMES * FRAME, TARGET},
        {"a larger one: still the target", 100 * FRAME, TARGET},
        {"PulseAudio's 100 ms: three frames", 4410, 3 * FRAME},
        {"three frames: one", 3 * FRAME, FRAME},
        {"less: still one", FRAME / 2, FRAME},
    };
    for (const Case& c : cases)
        EXPECT_EQ(queueTarget(c.bufferSamples), c.target) << c.name;
}

std::vector<int16_t> sineFrames(int frames, double hertz) {
    std::vector<int16_t> samples(static_cast<std::size_t>(frames * FRAME));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(10000 * std::sin(2 * M_PI * hertz * i / 44100.0)));
    return samples;
}

// Resampled frame by frame, a tone keeps its shape across the frames' edges: the count of output
// samples and the tone's pitch move by the ratio, and no step between two output samples is
// larger than the tone's own steepest one.
TEST(AudioQueue, ResamplingIsSmoothAcrossFramesAndMovesThePitchByTheRatio) {
    const int frames = 100;
    for (double ratio : {1.0, 1.005, 0.995}) {
        const std::vector<int16_t> in = sineFrames(frames, 1000);
        SpeakerResampler resampler;
        std::vector<int16_t> out;
        for (int f = 0; f < frames; ++f)
            resampleFrame(resampler, in.data() + f * FRAME, FRAME, ratio, out);
        EXPECT_NEAR(static_cast<double>(out.size()), frames * FRAME / ratio, 2.0) << "ratio " << ratio;
        const double steepest = 10000 * 2 * M_PI * 1000 / 44100.0 * 1.01 + 1;
        int upwardCrossings = 0;
        for (std::size_t i = 1; i < out.size(); ++i) {
            ASSERT_LE(std::abs(out[i] - out[i - 1]), steepest) << "a jump at output sample " << i;
            upwardCrossings += out[i - 1] < 0 && out[i] >= 0;
        }
        // 2 s of a 1 kHz tone: 2000 cycles in, so 2000 crossings in fewer or more output samples.
        EXPECT_NEAR(upwardCrossings, 2000, 1) << "ratio " << ratio;
    }
}

TEST(AudioQueue, ASteadyLevelStaysSteady) {
    const std::vector<int16_t> in(FRAME, -1234);
    SpeakerResampler resampler{0, -1234};
    std::vector<int16_t> out;
    for (int f = 0; f < 10; ++f)
        resampleFrame(resampler, in.data(), FRAME, 1.003, out);
    for (int16_t sample : out)
        ASSERT_EQ(sample, -1234);
}

} // namespace
