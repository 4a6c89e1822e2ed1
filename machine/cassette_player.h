// A recording played into the cassette input: one level per sample (1 above the recording's
// centre, 0 below), stepped through in emulated time from the moment it was started. Before the
// start, after the end and while nothing is loaded the input is 0.
#pragma once

#include <cstdint>
#include <vector>

struct CassettePlayer {
    std::vector<uint8_t> levels; // 0 or 1 per sample
    int32_t sampleRate = 22050;
    bool playing = false;
    int64_t startTime = 0;       // machineTime at which the first sample is heard
};

extern CassettePlayer cassettePlayer;

// Plays cassettePlayer from its first sample on, starting at the emulated time now.
void startCassette(int64_t now);
// The input level at an emulated time; machineHost.cassetteLevel while a tape is given.
int cassettePlayerLevel(int64_t tState);
// True once the played recording has run out (or nothing is playing).
bool cassetteFinished(int64_t now);
