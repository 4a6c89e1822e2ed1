#include "tape/edge_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tape {

namespace {

// The smallest level the follower climbs from, far below one step of an 8-bit sample.
constexpr float LEVEL_FLOOR = 1e-4f;

}  // namespace

EdgeDetector newEdgeDetector(double sampleRate) {
    EdgeDetector detector;
    detector.centreRate = static_cast<float>(1 - std::exp(-2 * std::numbers::pi * 150.0 / sampleRate));
    detector.levelRate = static_cast<float>(1.0 / (0.010 * sampleRate));
    const std::size_t width = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(0.00012 * sampleRate)));
    detector.window.assign(width, 0.0f);
    detector.delay = (static_cast<double>(width) - 1) / 2;
    return detector;
}

double meanSignal(const SignalHistory& history, double from, double to) {
    const double first = std::round(from + history.delay), last = std::round(to + history.delay);
    if (last <= first || first < 0) return 0;
    double sum = 0;
    for (uint64_t n = static_cast<uint64_t>(first); n < static_cast<uint64_t>(last) && n < history.end; ++n) sum += history.values[n % SignalHistory::SIZE];
    return sum / (last - first);
}

void detectEdges(EdgeDetector& d, const float* samples, std::size_t count, std::vector<Edge>& edges, SignalHistory& history) {
    history.delay = d.delay;
    float* recent = history.values.data();
    const float centreRate = d.centreRate, levelRate = d.levelRate;
    const std::size_t width = d.window.size();
    const double scale = 1.0 / static_cast<double>(width);
    float previousClean = d.previousClean, centre = d.centre, level = d.level, previousOutput = d.previousOutput;
    double windowSum = d.windowSum;
    std::size_t windowIndex = d.windowIndex;
    int state = d.state;
    double lastUp = d.lastUpCrossing, lastDown = d.lastDownCrossing;
    const double start = static_cast<double>(d.position);
    for (std::size_t i = 0; i < count; ++i) {
        const float input = samples[i];
        const float reach = 3 * level + LEVEL_FLOOR;
        const float offCentre = std::clamp(input - centre, -reach, reach);
        centre += offCentre * centreRate;
        level += (std::fabs(offCentre) - level) * levelRate;
        // A sample far beyond the signal's level is a click: the last good sample stands for it.
        const float clean = std::fabs(input - centre) > 2.5f * level + LEVEL_FLOOR ? previousClean : input;
        previousClean = clean;
        const float centred = clean - centre;
        windowSum += centred - d.window[windowIndex];
        d.window[windowIndex] = centred;
        if (++windowIndex == width) windowIndex = 0;
        const float output = static_cast<float>(windowSum * scale);
        recent[(d.position + i) % SignalHistory::SIZE] = output;
        if ((output >= 0) != (previousOutput >= 0)) {
            const double crossing = start + static_cast<double>(i) - 1 + previousOutput / (previousOutput - output);
            (output >= 0 ? lastUp : lastDown) = crossing;
        }
        previousOutput = output;
        const float band = 0.25f * level;
        if (state <= 0 && output > band) {
            if (state < 0) edges.push_back(Edge{lastUp - d.delay, true});
            state = 1;
        } else if (state >= 0 && output < -band) {
            if (state > 0) edges.push_back(Edge{lastDown - d.delay, false});
            state = -1;
        }
    }
    d.previousClean = previousClean;
    d.centre = centre;
    d.level = level;
    d.previousOutput = previousOutput;
    d.windowSum = windowSum;
    d.windowIndex = windowIndex;
    d.state = state;
    d.lastUpCrossing = lastUp;
    d.lastDownCrossing = lastDown;
    d.position += count;
    history.end = d.position;
}

}  // namespace tape
