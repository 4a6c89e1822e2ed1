#include "tape/edge_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tape {

namespace {

// The smallest level the follower climbs from, far below one step of an 8-bit sample.
constexpr float LEVEL_FLOOR = 1e-4f;
constexpr uint64_t CLICK_DELAY = EdgeDetector::CLICK_DELAY;

}  // namespace

EdgeDetector newEdgeDetector(double sampleRate) {
    EdgeDetector detector;
    detector.centreRate = static_cast<float>(1 - std::exp(-2 * std::numbers::pi * 150.0 / sampleRate));
    detector.levelRate = static_cast<float>(1.0 / (0.010 * sampleRate));
    const std::size_t width = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(0.00012 * sampleRate)));
    detector.window.assign(width, 0.0f);
    detector.delay = (static_cast<double>(width) - 1) / 2 + (CLICK_DELAY - 1);
    return detector;
}

double meanSignal(const SignalHistory& history, double from, double to) {
    // Sample n holds the signal over the moments [n - 0.5, n + 0.5), so parts of samples count
    // in part: a cell of a few samples is still cut into sixths exactly.
    const double a = from + history.delay, b = to + history.delay;
    if (b <= a || a < 0) return 0;
    const uint64_t first = static_cast<uint64_t>(std::floor(a + 0.5)), last = static_cast<uint64_t>(std::floor(b + 0.5));
    double sum = 0;
    for (uint64_t n = first; n <= last && n < history.end; ++n) {
        const double centre = static_cast<double>(n);
        const double overlap = std::min(b, centre + 0.5) - std::max(a, centre - 0.5);
        if (overlap > 0) sum += overlap * history.values[n % SignalHistory::SIZE];
    }
    return sum / (b - a);
}

void detectEdges(EdgeDetector& d, const float* samples, std::size_t count, std::vector<Edge>& edges, SignalHistory& history) {
    history.delay = d.delay;
    float* recent = history.values.data();
    const float centreRate = d.centreRate, levelRate = d.levelRate;
    const std::size_t width = d.window.size();
    const double scale = 1.0 / static_cast<double>(width);
    float lastGood = d.lastGood, centre = d.centre, level = d.level, previousOutput = d.previousOutput;
    uint64_t clickRun = d.clickRun;
    float* delayed = d.delayed;
    double windowSum = d.windowSum;
    std::size_t windowIndex = d.windowIndex;
    int state = d.state;
    double lastUp = d.lastUpCrossing, lastDown = d.lastDownCrossing;
    const double start = static_cast<double>(d.position);
    for (std::size_t i = 0; i < count; ++i) {
        const float input = samples[i];
        const float offCentre = input - centre;
        const float distance = std::fabs(offCentre);
        // A sample far beyond the signal's level is a click. It leaves the centre alone and is
        // replaced by a line from the good sample before it to the one after, which the delay
        // line waits for.
        const bool click = distance > 2.5f * level + LEVEL_FLOOR;
        level += (std::min(distance, 3 * level + LEVEL_FLOOR) - level) * levelRate;
        const uint64_t at = d.position + i;
        delayed[at % CLICK_DELAY] = input;
        if (click) {
            ++clickRun;
        } else {
            centre += offCentre * centreRate;
            if (clickRun > 0 && clickRun < CLICK_DELAY) {
                for (uint64_t k = 1; k <= clickRun; ++k) {
                    delayed[(at - clickRun - 1 + k) % CLICK_DELAY] = lastGood + (input - lastGood) * static_cast<float>(k) / static_cast<float>(clickRun + 1);
                }
            }
            clickRun = 0;
            lastGood = input;
        }
        const float centred = delayed[(at + 1) % CLICK_DELAY] - centre;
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
    d.lastGood = lastGood;
    d.clickRun = clickRun;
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
