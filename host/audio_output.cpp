#include "host/audio_output.h"

#include "machine/machine_clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int64_t BYTES_PER_SAMPLE = 2;
// Below this the device is about to run dry: the queue is filled back to the target at once.
constexpr int64_t DRY_SAMPLES = SPEAKER_SAMPLES_PER_FRAME / 2;

QAudioSink* sink = nullptr;
QIODevice* sinkInput = nullptr;
SpeakerResampler resampler;
int64_t targetSamples = 0;
std::vector<int16_t> pushBuffer;
std::vector<int16_t> pendingSamples; // resampled, not yet taken by the device
int volumePercent = 100;
AudioQueueCounts counts;

} // namespace

int64_t queueTarget(int64_t bufferSamples) {
    return std::clamp(bufferSamples - int64_t{AUDIO_ROOM_FRAMES} * SPEAKER_SAMPLES_PER_FRAME,
                      int64_t{SPEAKER_SAMPLES_PER_FRAME},
                      int64_t{AUDIO_TARGET_FRAMES} * SPEAKER_SAMPLES_PER_FRAME);
}

double queueRatio(int64_t queuedSamples, int64_t targetSamples) {
    const double off =
        static_cast<double>(queuedSamples - targetSamples) / static_cast<double>(targetSamples);
    return 1.0 + AUDIO_MAX_RATIO_STEP * std::clamp(off, -1.0, 1.0);
}

void resampleFrame(SpeakerResampler& resampler, const int16_t* in, int32_t count, double ratio,
                   std::vector<int16_t>& out) {
    // Position 0 is the previous frame's last sample, 1 the first of this frame.
    double position = resampler.position;
    while (position <= count) {
        const auto whole = static_cast<int32_t>(position);
        const double fraction = position - whole;
        const double left = whole == 0 ? resampler.previous : in[whole - 1];
        const double right = whole == count ? left : in[whole];
        out.push_back(static_cast<int16_t>(std::lround(left + (right - left) * fraction)));
        position += ratio;
    }
    resampler.position = position - count;
    if (count > 0) resampler.previous = in[count - 1];
}

bool startAudioOutput(std::string& notice) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        notice = "no audio output device; running on without sound";
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(SPEAKER_SAMPLE_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        notice = "the audio output " + device.description().toStdString() +
                 " cannot play 16-bit mono 44100 Hz; running on without sound";
        return false;
    }
    sink = new QAudioSink(device, format);
    sink->setBufferSize(AUDIO_BUFFER_FRAMES * SPEAKER_SAMPLES_PER_FRAME * BYTES_PER_SAMPLE);
    sinkInput = sink->start();
    if (sinkInput == nullptr || sink->error() != QAudio::NoError) {
        notice = "the audio output " + device.description().toStdString() +
                 " cannot be opened; running on without sound";
        stopAudioOutput();
        return false;
    }
    resampler = SpeakerResampler{};
    pendingSamples.clear();
    targetSamples = queueTarget(sink->bufferSize() / BYTES_PER_SAMPLE);
    counts = AudioQueueCounts{};
    counts.started = true;
    pushBuffer.reserve(static_cast<std::size_t>(AUDIO_BUFFER_FRAMES * SPEAKER_SAMPLES_PER_FRAME));
    pendingSamples.reserve(pushBuffer.capacity());
    return true;
}

void pushAudio(const int16_t* samples, int32_t count) {
    if (sinkInput == nullptr) return;
    const int64_t freeSamples = sink->bytesFree() / BYTES_PER_SAMPLE;
    const int64_t queued =
        sink->bufferSize() / BYTES_PER_SAMPLE - freeSamples + static_cast<int64_t>(pendingSamples.size());
    const std::size_t carried = pendingSamples.size();
    pushBuffer.swap(pendingSamples);
    pendingSamples.clear();
    if (queued < DRY_SAMPLES) {
        pushBuffer.insert(pushBuffer.end(), static_cast<std::size_t>(targetSamples - queued),
                          resampler.previous);
        counts.ranDry += counts.frames > 0;
    }
    const double ratio = queueRatio(queued, targetSamples);
    counts.lowestRatio = counts.frames == 0 ? ratio : std::min(counts.lowestRatio, ratio);
    counts.highestRatio = counts.frames == 0 ? ratio : std::max(counts.highestRatio, ratio);
    ++counts.frames;
    resampleFrame(resampler, samples, count, ratio, pushBuffer);
    if (volumePercent != 100) {
        for (std::size_t i = carried; i < pushBuffer.size(); ++i)
            pushBuffer[i] = static_cast<int16_t>(pushBuffer[i] * volumePercent / 100);
    }
    // What the device has no room for yet waits for the next frame, up to AUDIO_ROOM_FRAMES of
    // it: with those the queue can rise to twice its target, where the ratio reaches its bound,
    // when the frames come a little faster than the device plays. Faster than the bound (the
    // machine run faster than its own speed) the rest of a frame is left out.
    const auto room = static_cast<std::size_t>(freeSamples);
    if (pushBuffer.size() > room) {
        const std::size_t waiting = std::min<std::size_t>(
            pushBuffer.size() - room, std::size_t{AUDIO_ROOM_FRAMES} * SPEAKER_SAMPLES_PER_FRAME);
        pendingSamples.assign(pushBuffer.begin() + static_cast<std::ptrdiff_t>(room),
                              pushBuffer.begin() + static_cast<std::ptrdiff_t>(room + waiting));
        counts.samplesLeftOut += static_cast<int64_t>(pushBuffer.size() - room - waiting);
        pushBuffer.resize(room);
    }
    if (!pushBuffer.empty())
        sinkInput->write(reinterpret_cast<const char*>(pushBuffer.data()),
                         static_cast<qint64>(pushBuffer.size() * sizeof(int16_t)));
}

void stopAudioOutput() {
    if (sink != nullptr) {
        sink->stop();
        delete sink;
    }
    sink = nullptr;
    sinkInput = nullptr;
}

AudioQueueCounts audioQueueCounts() {
    return counts;
}

void reportAudioQueue() {
    if (!counts.started) return;
    std::fprintf(stderr,
                 "pelmo: sound: %lld frames queued, ran dry %lld times after the start, %lld samples left "
                 "out, ratio %.5f to %.5f\n",
                 static_cast<long long>(counts.frames), static_cast<long long>(counts.ranDry),
                 static_cast<long long>(counts.samplesLeftOut), counts.lowestRatio, counts.highestRatio);
}

void setAudioVolume(int percent) {
    volumePercent = std::clamp(percent, 0, 100);
}

int audioVolume() {
    return volumePercent;
}
