#include "host/audio_output.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t FRAME = 882; // samples of one frame
constexpr int64_t FRAME_BYTES = 2 * FRAME;

// The queue in the audio device stays between the low mark and the buffer's size: a frame's
// samples go in whole while they fit, padding fills up to the low mark, and what does not fit
// is dropped, so the sound neither runs dry nor lags further and further behind.
TEST(AudioPush, KeepsTheQueueBetweenItsMarks) {
    struct Case {
        const char* name;
        int64_t queued, free;
        AudioPush wanted;
    };
    const Case cases[] = {
        {"the start: an empty queue is padded to the low mark", 0, 4 * FRAME_BYTES, {FRAME, FRAME}},
        {"at the low mark: the frame goes in as it is", 2 * FRAME_BYTES, 2 * FRAME_BYTES, {FRAME, 0}},
        {"running low: padded back up",
         FRAME_BYTES / 2,
         4 * FRAME_BYTES - FRAME_BYTES / 2,
         {FRAME, FRAME / 2}},
        {"nearly full: the rest of the frame is dropped", 4 * FRAME_BYTES - 1000, 1000, {500, 0}},
        {"full: nothing goes in", 4 * FRAME_BYTES, 0, {0, 0}},
        {"a small buffer: padding stops where it is full", 0, FRAME_BYTES + 200, {FRAME, 100}},
    };
    for (const Case& c : cases) {
        const AudioPush push = planAudioPush(FRAME, c.queued, c.free);
        EXPECT_EQ(push.samplesTaken, c.wanted.samplesTaken) << c.name;
        EXPECT_EQ(push.padding, c.wanted.padding) << c.name;
    }
}

} // namespace
