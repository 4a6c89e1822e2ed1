// The VZ's time base: the 3.58 MHz processor clock over 50 frames a second. Every timed thing
// (speaker, cassette in and out) counts emulated T-states, so a run gives the same sound and tape
// whatever the host's speed.
#pragma once

#include <cstdint>

constexpr int32_t T_STATES_PER_FRAME = 71600;
constexpr int32_t FRAMES_PER_SECOND = 50;
constexpr int64_t T_STATES_PER_SECOND = int64_t{T_STATES_PER_FRAME} * FRAMES_PER_SECOND;

constexpr int32_t SPEAKER_SAMPLE_RATE = 44100;
constexpr int32_t SPEAKER_SAMPLES_PER_FRAME = SPEAKER_SAMPLE_RATE / FRAMES_PER_SECOND;
constexpr int32_t CASSETTE_OUT_SAMPLE_RATE = 22050;
constexpr int32_t CASSETTE_OUT_SAMPLES_PER_FRAME = CASSETTE_OUT_SAMPLE_RATE / FRAMES_PER_SECOND;
static_assert(SPEAKER_SAMPLES_PER_FRAME * FRAMES_PER_SECOND == SPEAKER_SAMPLE_RATE);
static_assert(CASSETTE_OUT_SAMPLES_PER_FRAME * FRAMES_PER_SECOND == CASSETTE_OUT_SAMPLE_RATE);

// More frames than any run reaches (some 700 years at 50 a second): a state or a recording that
// names a later frame is refused, so that the time since power-on, in T-states, stays far from
// the limit of its 64 bits whatever a run then adds.
constexpr int64_t FRAME_NUMBER_LIMIT = int64_t{1} << 40;
static_assert(FRAME_NUMBER_LIMIT * 2 * T_STATES_PER_FRAME < INT64_MAX / 16);
// The machine's time, in T-states, that no run reaches: the time of the frame past the limit.
constexpr int64_t T_STATE_LIMIT = FRAME_NUMBER_LIMIT * T_STATES_PER_FRAME;
