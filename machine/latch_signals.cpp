#include "machine/latch_signals.h"

#include <algorithm>

namespace {

constexpr int speakerLevelOf(uint8_t latch) {
    return ((latch & LATCH_SPEAKER_A) != 0) - ((latch & LATCH_SPEAKER_B) != 0);
}

constexpr int cassetteLevelOf(uint8_t latch) {
    return (latch & LATCH_CASSETTE_BITS) >> 1;
}

template <int (*level)(uint8_t)> constexpr LevelTable tableOf() {
    LevelTable table{};
    for (int value = 0; value < 256; ++value)
        table[static_cast<std::size_t>(value)] = static_cast<int8_t>(level(static_cast<uint8_t>(value)));
    return table;
}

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

const LevelTable SPEAKER_LEVELS = tableOf<speakerLevelOf>();
const LevelTable CASSETTE_LEVELS = tableOf<cassetteLevelOf>();

// The level is a step function of time: levelAtStart, then a step of delta_k at each write's
// position p_k. Over span n, [nS, (n+1)S) with S = T_STATES_PER_FRAME, a step at p_k adds
// delta_k x S when it lies before the span, delta_k x ((m_k + 1)S - p_k) when it lies inside
// (m_k = p_k div S = n), and nothing after. So each write adds to its own span and carries into
// all later ones, which one running sum hands on: no branch per write or per sample boundary.
void integrateLevels(const LatchLog& log, const LevelTable& levelOf, int32_t sampleCount, int32_t* sums) {
    constexpr int64_t span = T_STATES_PER_FRAME;
    // inside[n] for steps within span n; carried[n] for steps that apply in full from span n on.
    // One extra span of each takes a step at the very end of the frame.
    int64_t inside[SPEAKER_SAMPLES_PER_FRAME + 1] = {};
    int64_t carried[SPEAKER_SAMPLES_PER_FRAME + 2] = {};
    int current = levelOf[log.latchAtStart];
    for (int32_t i = 0; i < log.count; ++i) {
        const int next = levelOf[log.writes[i].value];
        const int64_t delta = next - current;
        if (delta == 0) continue; // most latch writes leave one of the two signals alone
        current = next;
        const int64_t position = scaledOffset(log.writes[i].offset, sampleCount);
        const int64_t n = position / span;
        inside[n] += delta * ((n + 1) * span - position);
        carried[n + 1] += delta * span;
    }
    int64_t running = int64_t{levelOf[log.latchAtStart]} * span;
    for (int32_t n = 0; n < sampleCount; ++n) {
        running += carried[n];
        sums[n] = static_cast<int32_t>(running + inside[n]);
    }
}

namespace {

// A sample from its span's integrated level (a span being T_STATES_PER_FRAME long).
int16_t speakerSample(int64_t sum) {
    return static_cast<int16_t>(roundedQuotient(sum * SPEAKER_AMPLITUDE, T_STATES_PER_FRAME));
}

// Level L lies at 128 + (2L - 3) x STEP / 2.
uint8_t cassetteSample(int64_t sum) {
    const int64_t doubled = 2 * sum - 3 * int64_t{T_STATES_PER_FRAME};
    return static_cast<uint8_t>(
        128 + roundedQuotient(doubled * CASSETTE_OUT_STEP, 2 * int64_t{T_STATES_PER_FRAME}));
}

// The frame's samples of one signal. Most frames write nothing to the latch: then every sample
// holds the level the frame started with.
template <typename Sample, int32_t COUNT>
void samplesOf(const LatchLog& log, const LevelTable& level, Sample (*sample)(int64_t), Sample* samples) {
    if (log.count == 0) {
        std::fill_n(samples, COUNT, sample(int64_t{level[log.latchAtStart]} * T_STATES_PER_FRAME));
        return;
    }
    int32_t sums[COUNT];
    integrateLevels(log, level, COUNT, sums);
    for (int32_t n = 0; n < COUNT; ++n)
        samples[n] = sample(sums[n]);
}

} // namespace

void speakerSamplesOf(const LatchLog& log, int16_t* samples) {
    samplesOf<int16_t, SPEAKER_SAMPLES_PER_FRAME>(log, SPEAKER_LEVELS, speakerSample, samples);
}

void cassetteSamplesOf(const LatchLog& log, uint8_t* samples) {
    samplesOf<uint8_t, CASSETTE_OUT_SAMPLES_PER_FRAME>(log, CASSETTE_LEVELS, cassetteSample, samples);
}

int32_t firstCassetteSample(const LatchLog& log) {
    if ((log.latchAtStart & LATCH_CASSETTE_BITS) != 0) return 0;
    if ((log.bitsWritten & LATCH_CASSETTE_BITS) == 0) return -1;
    for (int32_t i = 0; i < log.count; ++i) {
        if ((log.writes[i].value & LATCH_CASSETTE_BITS) != 0)
            return static_cast<int32_t>(scaledOffset(log.writes[i].offset, CASSETTE_OUT_SAMPLES_PER_FRAME) /
                                        T_STATES_PER_FRAME);
    }
    return -1;
}
