/*
 * Turns interleaved samples into one 0 or 1 per frame, in two passes over the same chunks.
 * startTapeLevels clears the reader, measureTapeChunk adds up the first pass, chooseTapeChannel
 * then fixes channel and centre, and levelTapeChunk appends levels in the order chunks arrive.
 */
#include "web/tape_levels.h"

void startTapeLevels(TapeLevelReader& reader, int32_t channels) {
    reader = TapeLevelReader{};
    reader.channels = channels;
    reader.sums.assign(static_cast<std::size_t>(channels), 0.0);
    reader.squares.assign(static_cast<std::size_t>(channels), 0.0);
}

void measureTapeChunk(TapeLevelReader& reader, const float* interleaved, int64_t frames) {
    const int32_t channels = reader.channels;
    for (int64_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < channels; ++c) {
            const double v = interleaved[i * channels + c];
            reader.sums[static_cast<std::size_t>(c)] += v;
            reader.squares[static_cast<std::size_t>(c)] += v * v;
        }
    }
    reader.frames += frames;
}

void chooseTapeChannel(TapeLevelReader& reader) {
    const double count = static_cast<double>(reader.frames > 0 ? reader.frames : 1);
    // Below any variance, so even a silent recording gets a channel; on a tie the lower channel
    // stays.
    double loudestVariance = -1;
    for (int32_t c = 0; c < reader.channels; ++c) {
        const double mean = reader.sums[static_cast<std::size_t>(c)] / count;
        // Mean of squares less squared mean, so a DC offset adds nothing: 0.5 and 0.7 give 0.37 -
        // 0.36 = 0.01.
        const double variance = reader.squares[static_cast<std::size_t>(c)] / count - mean * mean;
        if (variance > loudestVariance) {
            reader.loudest = c;
            loudestVariance = variance;
            reader.centre = mean;
        }
    }
    reader.levels.reserve(static_cast<std::size_t>(reader.frames));
}

void levelTapeChunk(TapeLevelReader& reader, const float* interleaved, int64_t frames) {
    for (int64_t i = 0; i < frames; ++i)
        reader.levels.push_back(interleaved[i * reader.channels + reader.loudest] > reader.centre ? 1 : 0);
}
