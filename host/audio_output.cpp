/*
 * Plays the speaker's frames through a QAudioSink, with the whole state in desktop.audio. Until
 * startAudioOutput has succeeded pushAudio returns at once; after that each push measures the
 * queue, turns its distance from the target into a ratio, resamples the frame by it and writes
 * what fits, keeping a bounded rest for the next push. stopAudioOutput drops the sink but keeps
 * the counts, so the report can still be made after it.
 */
#include "host/audio_output.h"

#include "host/desktop_host.h"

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

} // namespace

// A granted buffer of 7056 samples leaves 7056 - 1764 = 5292, clamped to 3528; one of 4410 gives
// 2646, three frames. The lower bound of one frame also keeps queueRatio from dividing by zero.
int64_t queueTarget(int64_t bufferSamples) {
    return std::clamp(bufferSamples - int64_t{AUDIO_ROOM_FRAMES} * SPEAKER_SAMPLES_PER_FRAME,
                      int64_t{SPEAKER_SAMPLES_PER_FRAME},
                      int64_t{AUDIO_TARGET_FRAMES} * SPEAKER_SAMPLES_PER_FRAME);
}

// With a target of 3528, a queue of 4410 is a quarter too full: 1 + 0.005 * 0.25 = 1.00125.
double queueRatio(int64_t queuedSamples, int64_t targetSamples) {
    const double off =
        static_cast<double>(queuedSamples - targetSamples) / static_cast<double>(targetSamples);
    return 1.0 + AUDIO_MAX_RATIO_STEP * std::clamp(off, -1.0, 1.0);
}

void resampleFrame(SpeakerResampler& resampler, const int16_t* in, int32_t count, double ratio,
                   std::vector<int16_t>& out) {
    // Position 0 is the previous frame's last sample, 1 the first of this frame.
    double position = resampler.position;
    // The bound is inclusive, since position count is this frame's last sample. At ratio 1 the
    // first frame therefore gives count + 1 samples, from 0 on, and the later ones start at 1 and
    // give count.
    while (position <= count) {
        const auto whole = static_cast<int32_t>(position);
        const double fraction = position - whole;
        const double left = whole == 0 ? resampler.previous : in[whole - 1];
        // At exactly count the fraction is 0 and this frame has no sample to the right; in[count]
        // would be read past its end.
        const double right = whole == count ? left : in[whole];
        out.push_back(static_cast<int16_t>(std::lround(left + (right - left) * fraction)));
        position += ratio;
    }
    // The origin moves on to this frame's last sample, which previous must hold by the next call;
    // the two are updated together or the joint between frames jumps.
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
    desktop.audio.sink = new QAudioSink(device, format);
    desktop.audio.sink->setBufferSize(AUDIO_BUFFER_FRAMES * SPEAKER_SAMPLES_PER_FRAME * BYTES_PER_SAMPLE);
    desktop.audio.sinkInput = desktop.audio.sink->start();
    // Failure to open shows only after start. stopAudioOutput then deletes the sink and clears
    // both pointers.
    if (desktop.audio.sinkInput == nullptr || desktop.audio.sink->error() != QAudio::NoError) {
        notice = "the audio output " + device.description().toStdString() +
                 " cannot be opened; running on without sound";
        stopAudioOutput();
        return false;
    }
    desktop.audio.resampler = SpeakerResampler{};
    desktop.audio.pendingSamples.clear();
    // Taken from the size the started sink reports, which may differ from the one asked for above.
    desktop.audio.targetSamples = queueTarget(desktop.audio.sink->bufferSize() / BYTES_PER_SAMPLE);
    desktop.audio.counts = AudioQueueCounts{};
    desktop.audio.counts.started = true;
    desktop.audio.pushBuffer.reserve(
        static_cast<std::size_t>(AUDIO_BUFFER_FRAMES * SPEAKER_SAMPLES_PER_FRAME));
    desktop.audio.pendingSamples.reserve(desktop.audio.pushBuffer.capacity());
    return true;
}

void pushAudio(const int16_t* samples, int32_t count) {
    if (desktop.audio.sinkInput == nullptr) return;
    const int64_t freeSamples = desktop.audio.sink->bytesFree() / BYTES_PER_SAMPLE;
    // What is still to be heard: the samples in the device's buffer plus those waiting here.
    // Without the waiting ones the queue would look emptier than it is and the ratio would come
    // out too low.
    const int64_t queued = desktop.audio.sink->bufferSize() / BYTES_PER_SAMPLE - freeSamples +
                           static_cast<int64_t>(desktop.audio.pendingSamples.size());
    const std::size_t carried = desktop.audio.pendingSamples.size();
    // The waiting samples are older than this frame, so they become the front of the buffer. The
    // swap lets both vectors keep their reserved storage.
    desktop.audio.pushBuffer.swap(desktop.audio.pendingSamples);
    desktop.audio.pendingSamples.clear();
    // The fill repeats the last input sample, not zero, so that the level does not jump. The
    // target is at least 882 and queued is below 441 here, so the number to insert is positive.
    if (queued < DRY_SAMPLES) {
        desktop.audio.pushBuffer.insert(desktop.audio.pushBuffer.end(),
                                        static_cast<std::size_t>(desktop.audio.targetSamples - queued),
                                        desktop.audio.resampler.previous);
        desktop.audio.counts.ranDry += desktop.audio.counts.frames > 0;
    }
    const double ratio = queueRatio(queued, desktop.audio.targetSamples);
    // frames is still 0 in the first push, which sets both bounds instead of being compared with
    // their initial 1; the increment has to come after them.
    desktop.audio.counts.lowestRatio =
        desktop.audio.counts.frames == 0 ? ratio : std::min(desktop.audio.counts.lowestRatio, ratio);
    desktop.audio.counts.highestRatio =
        desktop.audio.counts.frames == 0 ? ratio : std::max(desktop.audio.counts.highestRatio, ratio);
    ++desktop.audio.counts.frames;
    resampleFrame(desktop.audio.resampler, samples, count, ratio, desktop.audio.pushBuffer);
    // The samples before carried were scaled in the push that made them; starting at 0 would apply
    // the volume to them twice.
    if (desktop.audio.volumePercent != 100) {
        for (std::size_t i = carried; i < desktop.audio.pushBuffer.size(); ++i)
            desktop.audio.pushBuffer[i] =
                static_cast<int16_t>(desktop.audio.pushBuffer[i] * desktop.audio.volumePercent / 100);
    }
    // What the device has no room for yet waits for the next frame, up to AUDIO_ROOM_FRAMES of
    // it: with those the queue can rise to twice its target, where the ratio reaches its bound,
    // when the frames come a little faster than the device plays. Faster than the bound (the
    // machine run faster than its own speed) the rest of a frame is left out.
    const auto room = static_cast<std::size_t>(freeSamples);
    // With room for 1000 samples and 3000 in the buffer, 2000 do not fit: 1764 wait and the newest
    // 236 are counted as left out.
    if (desktop.audio.pushBuffer.size() > room) {
        const std::size_t waiting =
            std::min<std::size_t>(desktop.audio.pushBuffer.size() - room,
                                  std::size_t{AUDIO_ROOM_FRAMES} * SPEAKER_SAMPLES_PER_FRAME);
        desktop.audio.pendingSamples.assign(
            desktop.audio.pushBuffer.begin() + static_cast<std::ptrdiff_t>(room),
            desktop.audio.pushBuffer.begin() + static_cast<std::ptrdiff_t>(room + waiting));
        desktop.audio.counts.samplesLeftOut +=
            static_cast<int64_t>(desktop.audio.pushBuffer.size() - room - waiting);
        desktop.audio.pushBuffer.resize(room);
    }
    if (!desktop.audio.pushBuffer.empty())
        desktop.audio.sinkInput->write(
            reinterpret_cast<const char*>(desktop.audio.pushBuffer.data()),
            static_cast<qint64>(desktop.audio.pushBuffer.size() * sizeof(int16_t)));
}

// sinkInput belongs to the sink and goes with it, so it is only cleared. A second call finds null
// and does nothing.
void stopAudioOutput() {
    if (desktop.audio.sink != nullptr) {
        desktop.audio.sink->stop();
        delete desktop.audio.sink;
    }
    desktop.audio.sink = nullptr;
    desktop.audio.sinkInput = nullptr;
}

AudioQueueCounts audioQueueCounts() {
    return desktop.audio.counts;
}

void reportAudioQueue() {
    if (!desktop.audio.counts.started) return;
    std::fprintf(stderr,
                 "pelmo: sound: %lld frames queued, ran dry %lld times after the start, %lld samples left "
                 "out, ratio %.5f to %.5f\n",
                 static_cast<long long>(desktop.audio.counts.frames),
                 static_cast<long long>(desktop.audio.counts.ranDry),
                 static_cast<long long>(desktop.audio.counts.samplesLeftOut),
                 desktop.audio.counts.lowestRatio, desktop.audio.counts.highestRatio);
}

// Counts from the next push on; samples already waiting keep their level. The clamp keeps the
// scaled samples within int16_t.
void setAudioVolume(int percent) {
    desktop.audio.volumePercent = std::clamp(percent, 0, 100);
}

int audioVolume() {
    return desktop.audio.volumePercent;
}
