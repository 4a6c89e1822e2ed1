// The output latch's timed signals: the speaker (bits 0 and 5) and the cassette output (bits 1
// and 2). While the host takes either of them, every latch write that changes one of those bits
// is logged with its position in the frame; after the frame the log becomes the frame's samples,
// each one the level averaged over the sample's own span of T-states, so tones above the sample
// rate do not alias badly.
#pragma once

#include "core/cpu.h"
#include "machine/machine_clock.h"

#include <array>
#include <cstdint>

constexpr uint8_t LATCH_SPEAKER_A = 0x01; // speaker, one side
constexpr uint8_t LATCH_SPEAKER_B = 0x20; // speaker, the other side (push-pull with A)
constexpr uint8_t LATCH_CASSETTE_LOW = 0x02;
constexpr uint8_t LATCH_CASSETTE_HIGH = 0x04;
constexpr uint8_t LATCH_CASSETTE_BITS = LATCH_CASSETTE_LOW | LATCH_CASSETTE_HIGH;
constexpr uint8_t LATCH_SIGNAL_BITS = LATCH_SPEAKER_A | LATCH_SPEAKER_B | LATCH_CASSETTE_BITS;

// A full speaker swing (level +1 or -1) as a 16-bit sample: half of full scale, room to spare.
constexpr int32_t SPEAKER_AMPLITUDE = 16384;
// The cassette output's two-bit level 0-3 as 8-bit unsigned samples lie symmetric about the
// centre 128, CASSETTE_OUT_STEP apart: 8, 88, 168, 248.
constexpr int32_t CASSETTE_OUT_STEP = 80;

struct LatchWrite {
    int32_t offset; // T-states into the frame at which the written value took effect
    uint8_t value;
};

// The most writes one frame can log, so that the log never overflows. A step writes at most two
// bytes (PUSH, CALL, RST, EX (SP),HL, LD (nn),rr, the interrupt's push). Steps that cost time
// cost at least 4 T-states, and the frame runs while its budget is not negative, so it holds at
// most T_STATES_PER_FRAME / 4 + 1 of them, and the frame interrupt after it. Steps that cost
// nothing (DD or FD before a plain instruction: DD 12 is LD (DE),A, DD C5 is PUSH BC) write with
// no time passing; the core ends the frame after ZERO_COST_STEP_LIMIT of them.
constexpr int32_t LATCH_WRITES_PER_STEP = 2;
constexpr int32_t LATCH_LOG_CAPACITY =
    LATCH_WRITES_PER_STEP * (T_STATES_PER_FRAME / 4 + 2 + ZERO_COST_STEP_LIMIT);

struct LatchLog {
    bool on = false;          // writes are logged only while the host takes speaker or cassette
    uint8_t latchAtStart = 0; // outputLatch when the frame began
    int32_t count = 0;
    uint8_t bitsWritten = 0; // the OR of the values logged this frame
    LatchWrite writes[LATCH_LOG_CAPACITY];
};

inline void logLatchWrite(LatchLog& log, uint8_t value, int32_t offset) {
    log.writes[log.count++] = {offset, value};
    log.bitsWritten |= value;
}

// A signal's level for every latch value.
using LevelTable = std::array<int8_t, 256>;
extern const LevelTable SPEAKER_LEVELS;  // bit 0 - bit 5: -1, 0 or +1
extern const LevelTable CASSETTE_LEVELS; // bit 2 and bit 1 as a number 0-3

// Averages a level over sampleCount (at most SPEAKER_SAMPLES_PER_FRAME) equal spans of one frame
// of T_STATES_PER_FRAME, starting from the latch value latchAtStart and changing at each logged
// write. sums[n] gets the level integrated over span n, in units where a span is
// T_STATES_PER_FRAME long.
void integrateLevels(const LatchLog& log, const LevelTable& level, int32_t sampleCount, int32_t* sums);

// The frame's speaker samples from the log.
void speakerSamplesOf(const LatchLog& log, int16_t* samples);
// The frame's cassette output samples from the log.
void cassetteSamplesOf(const LatchLog& log, uint8_t* samples);
// Index of the first cassette sample of this frame from the first write that drives bits 1-2
// on, or -1 when there is none.
int32_t firstCassetteSample(const LatchLog& log);
