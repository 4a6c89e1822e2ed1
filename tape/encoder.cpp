/*
 * Turns tape bytes into a square wave by breaking records into bytes, bytes into cycles and cycles
 * into half-waves, which one helper writes as runs of equal samples. The calls share the signal's
 * fractional end, so each piece starts exactly where the last one stopped and rounding never adds
 * up over a recording. Pieces must therefore be appended in playing order.
 */
#include "tape/encoder.h"

#include <algorithm>
#include <cmath>

namespace tape {

namespace {

// Level for every sample whose moment i + 0.5 falls in [signal.end, signal.end + length).
void appendLevel(Signal& signal, double length, float level) {
    signal.end += length;
    // Sample i belongs here when i + 0.5 < end: an end of 2.5 gives ceil(2.0) = 2, samples 0 and
    // 1, and leaves sample 2 to the next level.
    const double last = std::ceil(signal.end - 0.5);
    const std::size_t count = last > 0 ? static_cast<std::size_t>(last) : 0;
    // The count runs from the start of the signal, so samples handed out are subtracted; a stretch
    // that covers no sample's moment adds none.
    if (count > signal.taken + signal.samples.size()) signal.samples.resize(count - signal.taken, level);
}

} // namespace

SignalTiming vzTiming(double sampleRate) {
    const double perMicrosecond = sampleRate / 1e6;
    return SignalTiming{SHORT_CYCLE_US * perMicrosecond, LONG_CYCLE_US * perMicrosecond,
                        PAUSE_US * perMicrosecond};
}

void appendSilence(Signal& signal, double length) {
    appendLevel(signal, length, 0.0f);
}

void appendCycle(Signal& signal, double length) {
    appendLevel(signal, length / 2, 1.0f);
    appendLevel(signal, length - length / 2, -1.0f);
}

void appendBytes(Signal& signal, const uint8_t* bytes, std::size_t count, const SignalTiming& timing) {
    // A one is three short cycles, a zero a short and a long one, so this estimate fits both when
    // the long cycle is twice the short.
    const double cell = 3 * timing.shortCycle;
    signal.samples.reserve(signal.samples.size() +
                           static_cast<std::size_t>(static_cast<double>(count) * 8 * cell) + 8);
    for (std::size_t i = 0; i < count; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            appendCycle(signal, timing.shortCycle);
            if (bytes[i] & (1 << bit)) {
                appendCycle(signal, timing.shortCycle);
                appendCycle(signal, timing.shortCycle);
            } else {
                appendCycle(signal, timing.longCycle);
            }
        }
    }
}

void appendRecord(Signal& signal, const TapeBytes& tape, const SignalTiming& timing) {
    appendBytes(signal, tape.bytes.data(), tape.pauseBefore, timing);
    if (timing.pause > 0) appendSilence(signal, timing.pause);
    // Needs pauseBefore <= bytes.size(), or the unsigned count wraps.
    appendBytes(signal, tape.bytes.data() + tape.pauseBefore, tape.bytes.size() - tape.pauseBefore, timing);
}

void appendClosingEdge(Signal& signal, const SignalTiming& timing) {
    appendLevel(signal, std::floor(timing.shortCycle / 2), 1.0f);
}

std::vector<float> takeSamples(Signal& signal) {
    std::vector<float> made;
    made.swap(signal.samples);
    // Keeps later sample numbers right once the vector is empty.
    signal.taken += made.size();
    return made;
}

std::vector<uint8_t> unsignedSamples(const std::vector<float>& samples, int amplitude) {
    std::vector<uint8_t> bytes(samples.size());
    std::transform(samples.begin(), samples.end(), bytes.begin(), [amplitude](float s) {
        // Amplitude 127 maps -1 to 1 and +1 to 255; 128 would reach 256, which the clamp below
        // holds at 255.
        const long value = std::lround(128.0 + static_cast<double>(amplitude) * std::clamp(s, -1.0f, 1.0f));
        return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
    });
    return bytes;
}

} // namespace tape
