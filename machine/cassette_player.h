// A recording played into the cassette input: one level per sample (1 above the recording's
// centre, 0 below), stepped through in emulated time from the moment it was started. Before the
// start, after the end and while it is not playing the input is 0.
//
// The levels are either all in memory, or pulled from a source in blocks as the emulated time
// reaches them, so that a recording of any length plays in the same small memory; the levels
// heard are the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/tape_rates.h"

// Where the levels of a streamed recording come from, in order.
struct CassetteSource {
    void* context = nullptr;
    // Up to count levels (0 or 1) from where the last read ended: the count read, 0 at the end.
    std::size_t (*read)(void* context, uint8_t* levels, std::size_t count) = nullptr;
    // Back to the first sample; false when that fails (the tape is heard as ended then).
    bool (*rewind)(void* context) = nullptr;
};

struct CassettePlayer {
    // Without a source, every level of the recording; with one, the levels from sample
    // windowStart on that were read last.
    std::vector<uint8_t> levels;
    CassetteSource source;
    int64_t windowStart = 0;
    bool sourceEnded = false;
    int32_t sampleRate = DEFAULT_TAPE_RATE;
    bool playing = false;
    int64_t startTime = 0; // machineTime at which the first sample is heard
    // The run of equal levels the last read fell in, as emulated times [runBegin, runEnd): a
    // program polls the input far more often than the level changes, and a read inside the run
    // needs no arithmetic.
    int64_t runBegin = 0;
    int64_t runEnd = 0;
    uint8_t runLevel = 0;
};

// Plays the recording from its first sample on, starting at the emulated time now.
void startCassette(CassettePlayer& player, int64_t now);

// Looks up the level at tState and the run of equal levels around it.
int findCassetteRun(CassettePlayer& player, int64_t tState);

// The input level at an emulated time.
inline int cassetteLevelAt(CassettePlayer& player, int64_t tState) {
    if (tState >= player.runBegin && tState < player.runEnd) return player.runLevel;
    return findCassetteRun(player, tState);
}
