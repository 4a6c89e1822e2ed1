// --sound: the speaker's samples through the default audio output (QAudioSink), pushed after
// every frame. The device's clock and the frames' pacing never run at quite the same rate, so
// the samples are resampled by a ratio a fraction of a percent from 1 that keeps the device's
// queue near AUDIO_TARGET_FRAMES: fuller than the target, a frame's 882 samples become a few
// fewer; emptier, a few more. The tone's pitch moves by at most AUDIO_MAX_RATIO_STEP, which no
// ear hears, and no frame is ever padded or cut in the steady state: what the device has no room
// for yet (a device starts only once its buffer is full) waits for the next frame. Only a queue
// that has run almost dry (after a stall of the whole program) is filled back up to the target
// at once, and only frames that come faster than the device plays are cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t AUDIO_BUFFER_FRAMES = 8; // 160 ms: the device's buffer asked for
constexpr int32_t AUDIO_TARGET_FRAMES = 4; // 80 ms: the queue kept, and so the latency
// A device may grant a smaller buffer (PulseAudio gives 100 ms): the queue is then kept this much
// below its top, so that a frame pushed onto a queue a little above the target still fits.
constexpr int32_t AUDIO_ROOM_FRAMES = 2;

// The queue kept for a device buffer of bufferSamples: AUDIO_TARGET_FRAMES, or less, down to one
// frame, to leave AUDIO_ROOM_FRAMES free.
int64_t queueTarget(int64_t bufferSamples);
constexpr double AUDIO_MAX_RATIO_STEP = 0.005;

// Input samples per output sample for a queue of queuedSamples: 1 at the target, up to
// 1 + AUDIO_MAX_RATIO_STEP when the queue is a whole target or more too full, down to
// 1 - AUDIO_MAX_RATIO_STEP when it is empty.
double queueRatio(int64_t queuedSamples, int64_t targetSamples);

// Linear interpolation through the speaker's stream, carried across frames.
struct SpeakerResampler {
    double position = 0; // of the next output sample, from the previous frame's last sample
    int16_t previous = 0;
};
// Appends the output samples for one frame's input at the ratio to out.
void resampleFrame(SpeakerResampler& resampler, const int16_t* in, int32_t count, double ratio,
                   std::vector<int16_t>& out);

// Opens the default output. False when there is none or it cannot play 16-bit mono 44100 Hz;
// notice then says so in one line.
bool startAudioOutput(std::string& notice);
void pushAudio(const int16_t* samples, int32_t count);
void stopAudioOutput();

// What the queue did since the output started: a run whose frames kept pace with the device
// ran dry only at the start (before its first frame nothing is queued) and left nothing out.
struct AudioQueueCounts {
    bool started = false;
    int64_t frames = 0;         // pushed
    int64_t ranDry = 0;         // pushes that found the queue almost dry and filled it up, after the first
    int64_t samplesLeftOut = 0; // the rest of frames that found the queue full
    double lowestRatio = 1, highestRatio = 1;
};
AudioQueueCounts audioQueueCounts();

class QAudioSink;
class QIODevice;

// The output as it plays, in the desktop's record.
struct AudioOutput {
    QAudioSink* sink = nullptr;
    QIODevice* sinkInput = nullptr;
    SpeakerResampler resampler;
    int64_t targetSamples = 0;
    std::vector<int16_t> pushBuffer;
    std::vector<int16_t> pendingSamples; // resampled, not yet taken by the device
    int volumePercent = 100;
    AudioQueueCounts counts;
};
// "pelmo: sound: N frames queued, ran dry D times after the start, S samples left out, ratio
// A to B" on stderr, when the output started.
void reportAudioQueue();

// The volume of what is played, 0 to 100 percent (--sound-out keeps the machine's own levels).
void setAudioVolume(int percent);
int audioVolume();
