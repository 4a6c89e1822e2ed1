/*
 * Turns interleaved samples into cassette levels in two passes: the first sums up the channels,
 * one channel and its mean are then chosen, and the second converts that channel alone.
 */
#include "session/tape_levels.h"

void startTapeLevels(TapeLevelReader& reader, int32_t channels) {
    reader = TapeLevelReader{};
    reader.channels = channels;
    tape::startChannelSums(reader.sums, channels);
}

void measureTapeChunk(TapeLevelReader& reader, const float* interleaved, int64_t frames) {
    tape::addChannelFrames(reader.sums, interleaved, static_cast<std::size_t>(frames));
}

void chooseTapeChannel(TapeLevelReader& reader) {
    const std::vector<tape::ChannelLevel> levels = tape::channelLevels(reader.sums);
    reader.loudest = tape::signalChannel(levels);
    reader.centre = levels[static_cast<std::size_t>(reader.loudest)].mean;
    reader.levels.reserve(static_cast<std::size_t>(reader.sums.frames));
}

void levelTapeChunk(TapeLevelReader& reader, const float* interleaved, int64_t frames) {
    // With 2 channels and loudest 1, frame 3 reads sample 3 * 2 + 1 = 7.
    for (int64_t i = 0; i < frames; ++i)
        reader.levels.push_back(
            tape::inputLevel(interleaved[i * reader.channels + reader.loudest], reader.centre));
}
