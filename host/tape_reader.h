// Reads a recording for --tape into the cassette player's levels: any format libsndfile reads
// (8/16/24-bit, float, mono or stereo, any rate), or raw 8-bit unsigned samples for a .pcm file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TapeLevels {
    std::vector<uint8_t> levels; // 1 while the signal is above its centre, else 0
    int32_t sampleRate = 0;
};

// rawRate is the sample rate of a raw .pcm file. False with error naming the file and the reason.
bool readTape(const std::string& path, int32_t rawRate, TapeLevels& tape, std::string& error);
