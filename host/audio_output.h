// --sound: the speaker's samples through the default audio output (QAudioSink), pushed after
// every frame. The sink's buffer holds at most AUDIO_BUFFER_FRAMES frames, which bounds the
// latency; the fill is kept between AUDIO_LOW_FRAMES and that, so the device neither runs dry
// nor drifts away from the 50 Hz frame pacing.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t AUDIO_BUFFER_FRAMES = 4; // 80 ms
constexpr int32_t AUDIO_LOW_FRAMES = 2;    // 40 ms

// What to push so that the queue stays within its bounds, given the bytes already queued and
// the bytes free in the device's buffer: the frame's samples, fewer when the buffer would
// overflow (the device's clock is slower than the frames), and padding with the last sample
// when the queue would fall below the low mark (at the start, or when the device is faster).
struct AudioPush {
    int32_t samplesTaken; // of the frame's samples, from the first
    int32_t padding;      // copies of the last sample taken, written after them
};
AudioPush planAudioPush(int32_t frameSamples, int64_t queuedBytes, int64_t freeBytes);

// Opens the default output. False when there is none or it cannot play 16-bit mono 44100 Hz;
// notice then says so in one line.
bool startAudioOutput(std::string& notice);
void pushAudio(const int16_t* samples, int32_t count);
void stopAudioOutput();
