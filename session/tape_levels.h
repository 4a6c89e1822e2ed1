// A recording as the cassette input hears it, from samples its front end has decoded (the page's
// own reader, a libretro core's memory), read in two passes over chunks by the same rule as the
// desktop's --tape reader (tape/channel_levels.h). The samples are scaled to -1..1 as that
// reader's library scales them, so both give the same levels.
#pragma once

#include "tape/channel_levels.h"

#include <cstdint>
#include <vector>

struct TapeLevelReader {
    int32_t channels = 1;
    tape::ChannelSums sums; // gathered by the first pass
    int32_t loudest = 0;    // chosen between the passes
    double centre = 0;
    std::vector<uint8_t> levels; // filled by the second pass
};

void startTapeLevels(TapeLevelReader& reader, int32_t channels);
// The first pass: every chunk of interleaved frames, in order.
void measureTapeChunk(TapeLevelReader& reader, const float* interleaved, int64_t frames);
// Between the passes: the louder channel and its centre.
void chooseTapeChannel(TapeLevelReader& reader);
// The second pass: the same chunks again, in order.
void levelTapeChunk(TapeLevelReader& reader, const float* interleaved, int64_t frames);
