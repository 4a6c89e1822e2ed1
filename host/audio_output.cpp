/*
 * Plays the speaker's frames through a Qt audio sink that the program pushes samples into. For
 * each frame it measures how full the device's queue is, turns that into a resampling ratio,
 * resamples into a reused buffer, trims the result to the free room, applies the volume and writes
 * it. The sink, the resampler state and the volume are shared by the functions here. Frames pushed
 * before startAudioOutput succeeds or after stopAudioOutput are dropped.
 */
#include "host/audio_output.h"

#include "machine/machine_clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t BYTES_PER_SAMPLE = 2;
constexpr int64_t TARGET_SAMPLES = int64_t{AUDIO_TARGET_FRAMES} * SPEAKER_SAMPLES_PER_FRAME;
// Below this the device is about to run dry: the queue is filled back to the target at once.
constexpr int64_t DRY_SAMPLES = SPEAKER_SAMPLES_PER_FRAME / 2;

QAudioSink* sink = nullptr;
QIODevice* sinkInput = nullptr;
SpeakerResampler resampler;
std::vector<int16_t> pushBuffer;
int volumePercent = 100;

} // namespace

double queueRatio(int64_t queuedSamples, int64_t targetSamples) {
    // With a target of 3528 samples, a queue of 1764 gives off = -0.5 and a ratio of 0.9975, so
    // 882 input samples become about 884.
    const double off =
        static_cast<double>(queuedSamples - targetSamples) / static_cast<double>(targetSamples);
    return 1.0 + AUDIO_MAX_RATIO_STEP * std::clamp(off, -1.0, 1.0);
}

void resampleFrame(SpeakerResampler& resampler, const int16_t* in, int32_t count, double ratio,
                   std::vector<int16_t>& out) {
    // Position 0 is the previous frame's last sample, 1 the first of this frame.
    double position = resampler.position;
    // The bound is inclusive because position count is this frame's last sample. At ratio 1 a
    // fresh resampler emits 883 samples for 882 (positions 0 to 882) and carries position 1, so
    // the next frame gives 882.
    while (position <= count) {
        const auto whole = static_cast<int32_t>(position);
        const double fraction = position - whole;
        const double left = whole == 0 ? resampler.previous : in[whole - 1];
        // At exactly position count the fraction is 0, so reusing left changes nothing and avoids
        // reading past the input.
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
    pushBuffer.reserve(static_cast<std::size_t>(AUDIO_BUFFER_FRAMES * SPEAKER_SAMPLES_PER_FRAME));
    return true;
}

void pushAudio(const int16_t* samples, int32_t count) {
    if (sinkInput == nullptr) return;
    const int64_t freeSamples = sink->bytesFree() / BYTES_PER_SAMPLE;
    const int64_t queued = sink->bufferSize() / BYTES_PER_SAMPLE - freeSamples;
    pushBuffer.clear();
    // The fill repeats the last input sample, which holds the level instead of jumping to zero.
    // With 400 samples queued, 3128 copies go in ahead of the frame.
    if (queued < DRY_SAMPLES)
        pushBuffer.insert(pushBuffer.end(), static_cast<std::size_t>(TARGET_SAMPLES - queued),
                          resampler.previous);
    resampleFrame(resampler, samples, count, queueRatio(queued, TARGET_SAMPLES), pushBuffer);
    // Faster than the machine's own speed the frames bring more than the device plays: the rest
    // of such a frame is left out.
    pushBuffer.resize(std::min<std::size_t>(pushBuffer.size(), static_cast<std::size_t>(freeSamples)));
    // Scaling follows resampling, so resampler.previous keeps the unscaled level and the fill is
    // scaled along with the frame.
    if (volumePercent != 100) {
        for (int16_t& sample : pushBuffer)
            sample = static_cast<int16_t>(sample * volumePercent / 100);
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
    // With both pointers null, a second stop does nothing and pushAudio returns at once. The input
    // device belongs to the sink, so it is not deleted separately.
    sink = nullptr;
    sinkInput = nullptr;
}

void setAudioVolume(int percent) {
    volumePercent = std::clamp(percent, 0, 100);
}

int audioVolume() {
    return volumePercent;
}
