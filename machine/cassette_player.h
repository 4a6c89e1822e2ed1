// A recording played into the cassette input: one level per sample (1 above the recording's
// centre, 0 below), stepped through in emulated time from the moment it was started. Before the
// start, after the end and while it is not playing the input is 0.
#pragma once

#include <cstdint>
#include <vector>

struct CassettePlayer {
    std::vector<uint8_t> levels; // 0 or 1 per sample
    int32_t sampleRate = 22050;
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
