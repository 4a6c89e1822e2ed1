#include "host/audio_output.h"

#include "machine/machine_clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <vector>

namespace {

constexpr int64_t BYTES_PER_SAMPLE = 2;

QAudioSink* sink = nullptr;
QIODevice* sinkInput = nullptr;
std::vector<int16_t> pushBuffer;

} // namespace

AudioPush planAudioPush(int32_t frameSamples, int64_t queuedBytes, int64_t freeBytes) {
    const int64_t low = int64_t{AUDIO_LOW_FRAMES} * SPEAKER_SAMPLES_PER_FRAME * BYTES_PER_SAMPLE;
    AudioPush push{};
    push.samplesTaken =
        static_cast<int32_t>(std::clamp<int64_t>(freeBytes / BYTES_PER_SAMPLE, 0, frameSamples));
    const int64_t queuedAfter = queuedBytes + push.samplesTaken * BYTES_PER_SAMPLE;
    if (queuedAfter < low) {
        const int64_t room = freeBytes / BYTES_PER_SAMPLE - push.samplesTaken;
        push.padding = static_cast<int32_t>(std::min((low - queuedAfter) / BYTES_PER_SAMPLE, room));
    }
    return push;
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
    pushBuffer.reserve(static_cast<std::size_t>(AUDIO_BUFFER_FRAMES * SPEAKER_SAMPLES_PER_FRAME));
    return true;
}

void pushAudio(const int16_t* samples, int32_t count) {
    if (sinkInput == nullptr) return;
    const int64_t freeBytes = sink->bytesFree();
    const int64_t queuedBytes = sink->bufferSize() - freeBytes;
    const AudioPush push = planAudioPush(count, queuedBytes, freeBytes);
    pushBuffer.assign(samples, samples + push.samplesTaken);
    const int16_t last = push.samplesTaken > 0 ? samples[push.samplesTaken - 1] : 0;
    pushBuffer.insert(pushBuffer.end(), static_cast<std::size_t>(push.padding), last);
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
