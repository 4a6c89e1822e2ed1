// How the cassette input hears a recording: the strongest channel (the largest variance) carries
// the signal, its mean is its centre (so a recording with a DC offset still crosses it), and the
// input is 1 while that channel is above the centre. Header-only and free of libsndfile, so that
// pelmo's --tape and the web page, which decodes its recordings itself, share the one rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tape {

struct ChannelLevel {
    double mean = 0;
    double variance = 0;
};

// Each channel's sums over every frame of a first pass, from which its level follows.
struct ChannelSums {
    std::vector<double> sums;
    std::vector<double> squares;
    int64_t frames = 0;
};

inline void startChannelSums(ChannelSums& sums, int channels) {
    sums = ChannelSums{};
    sums.sums.assign(static_cast<std::size_t>(channels), 0.0);
    sums.squares.assign(static_cast<std::size_t>(channels), 0.0);
}

// Adds frames interleaved frames of as many channels as sums was started with.
inline void addChannelFrames(ChannelSums& sums, const float* interleaved, std::size_t frames) {
    const std::size_t channels = sums.sums.size();
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            const double v = interleaved[i * channels + c];
            sums.sums[c] += v;
            sums.squares[c] += v * v;
        }
    }
    sums.frames += static_cast<int64_t>(frames);
}

// Every channel's mean and variance; all 0 when no frame was added.
inline std::vector<ChannelLevel> channelLevels(const ChannelSums& sums) {
    const double count = static_cast<double>(sums.frames > 0 ? sums.frames : 1);
    std::vector<ChannelLevel> levels(sums.sums.size());
    for (std::size_t c = 0; c < levels.size(); ++c) {
        levels[c].mean = sums.sums[c] / count;
        levels[c].variance = sums.squares[c] / count - levels[c].mean * levels[c].mean;
    }
    return levels;
}

// The channel that carries the signal: the first of the largest variance.
inline int signalChannel(const std::vector<ChannelLevel>& levels) {
    int loudest = 0;
    for (std::size_t c = 1; c < levels.size(); ++c)
        if (levels[c].variance > levels[static_cast<std::size_t>(loudest)].variance)
            loudest = static_cast<int>(c);
    return loudest;
}

// The cassette input's level for a sample of the signal channel.
inline uint8_t inputLevel(float sample, double centre) {
    return sample > centre ? 1 : 0;
}

} // namespace tape
