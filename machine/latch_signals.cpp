#include "machine/latch_signals.h"

#include "core/cpu.h"
#include "machine/host_interface.h"

#include <algorithm>

LatchLog latchLog;

int speakerLevel(uint8_t latch) {
    return ((latch & LATCH_SPEAKER_A) != 0) - ((latch & LATCH_SPEAKER_B) != 0);
}

int cassetteLevel(uint8_t latch) {
    return (latch & LATCH_CASSETTE_BITS) >> 1;
}

namespace {

// The position of a write on the scale of integrateLevels: a frame is sampleCount spans of
// T_STATES_PER_FRAME each. The last instruction of a frame may end a few T-states past it.
int64_t scaledOffset(int32_t offset, int32_t sampleCount) {
    return int64_t{std::clamp(offset, 0, T_STATES_PER_FRAME)} * sampleCount;
}

// Rounds sum / divisor to the nearest whole number, halves away from zero.
int32_t roundedQuotient(int64_t sum, int64_t divisor) {
    return static_cast<int32_t>(sum >= 0 ? (sum + divisor / 2) / divisor : -((-sum + divisor / 2) / divisor));
}

} // namespace

void integrateLevels(const LatchLog& log, int (*level)(uint8_t), int32_t sampleCount, int32_t* sums) {
    const int64_t span = T_STATES_PER_FRAME;
    int current = level(log.latchAtStart);
    int64_t position = 0;
    int32_t sample = 0;
    int64_t sum = 0;
    auto integrateUntil = [&](int64_t target) {
        while (position < target) {
            const int64_t sampleEnd = (sample + 1) * span;
            const int64_t stop = std::min(target, sampleEnd);
            sum += current * (stop - position);
            position = stop;
            if (position == sampleEnd) {
                sums[sample++] = static_cast<int32_t>(sum);
                sum = 0;
            }
        }
    };
    for (int32_t i = 0; i < log.count; ++i) {
        integrateUntil(scaledOffset(log.writes[i].offset, sampleCount));
        current = level(log.writes[i].value);
    }
    integrateUntil(span * sampleCount);
}

void speakerSamplesOf(const LatchLog& log, int16_t* samples) {
    int32_t sums[SPEAKER_SAMPLES_PER_FRAME];
    integrateLevels(log, speakerLevel, SPEAKER_SAMPLES_PER_FRAME, sums);
    for (int32_t n = 0; n < SPEAKER_SAMPLES_PER_FRAME; ++n)
        samples[n] = static_cast<int16_t>(roundedQuotient(int64_t{sums[n]} * SPEAKER_AMPLITUDE, T_STATES_PER_FRAME));
}

void cassetteSamplesOf(const LatchLog& log, uint8_t* samples) {
    int32_t sums[CASSETTE_OUT_SAMPLES_PER_FRAME];
    integrateLevels(log, cassetteLevel, CASSETTE_OUT_SAMPLES_PER_FRAME, sums);
    // Level L lies at 128 + (2L - 3) * STEP / 2; the sums hold L integrated over the span.
    for (int32_t n = 0; n < CASSETTE_OUT_SAMPLES_PER_FRAME; ++n) {
        const int64_t doubled = 2 * int64_t{sums[n]} - 3 * int64_t{T_STATES_PER_FRAME};
        samples[n] = static_cast<uint8_t>(128 + roundedQuotient(doubled * CASSETTE_OUT_STEP, 2 * int64_t{T_STATES_PER_FRAME}));
    }
}

int32_t firstCassetteSample(const LatchLog& log) {
    if (cassetteLevel(log.latchAtStart) != 0) return 0;
    for (int32_t i = 0; i < log.count; ++i) {
        if (cassetteLevel(log.writes[i].value) != 0)
            return static_cast<int32_t>(scaledOffset(log.writes[i].offset, CASSETTE_OUT_SAMPLES_PER_FRAME) /
                                        T_STATES_PER_FRAME);
    }
    return -1;
}
