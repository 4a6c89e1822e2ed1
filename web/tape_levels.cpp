#include "web/tape_levels.h"

std::vector<uint8_t> tapeLevelsOf(const float* interleaved, int64_t frames, int32_t channels) {
    std::vector<uint8_t> levels;
    if (frames <= 0 || channels <= 0) return levels;
    int32_t loudest = 0;
    double loudestVariance = -1;
    double centre = 0;
    for (int32_t c = 0; c < channels; ++c) {
        double sum = 0;
        double squares = 0;
        for (int64_t i = 0; i < frames; ++i) {
            const double v = interleaved[i * channels + c];
            sum += v;
            squares += v * v;
        }
        const double mean = sum / static_cast<double>(frames);
        const double variance = squares / static_cast<double>(frames) - mean * mean;
        if (variance > loudestVariance) {
            loudest = c;
            loudestVariance = variance;
            centre = mean;
        }
    }
    levels.resize(static_cast<std::size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        levels[static_cast<std::size_t>(i)] = interleaved[i * channels + loudest] > centre ? 1 : 0;
    return levels;
}
