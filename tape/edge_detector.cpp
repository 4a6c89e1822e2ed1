#include "tape/edge_detector.h"

#include "tape/cassette_format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tape {

namespace {

// The smallest level the follower climbs from, far below one step of an 8-bit sample.
constexpr float LEVEL_FLOOR = 1e-4f;
constexpr uint64_t CLICK_DELAY = EdgeDetector::CLICK_DELAY;
constexpr std::size_t BLOCK = 64;

} // namespace

EdgeDetector newEdgeDetector(double sampleRate) {
    EdgeDetector detector;
    const std::size_t cell = static_cast<std::size_t>(std::lround(BIT_CELL_US * 1e-6 * sampleRate));
    detector.centreWidth = std::clamp<std::size_t>(cell | 1, 1, EdgeDetector::CENTRE_RING - 1);
    detector.smoothWidth = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::lround(0.00012 * sampleRate)), 1, EdgeDetector::SMOOTH_RING - 1);
    detector.levelRate = static_cast<float>(1 - std::exp(-static_cast<double>(BLOCK) / (0.010 * sampleRate)));
    detector.delay = static_cast<double>(CLICK_DELAY - 1) +
                     static_cast<double>(detector.centreWidth - 1) / 2 +
                     (static_cast<double>(detector.smoothWidth) - 1) / 2;
    return detector;
}

double meanSignal(const SignalHistory& history, double from, double to) {
    // Sample n holds the signal over the moments [n - 0.5, n + 0.5), so parts of samples count
    // in part: a cell of a few samples is still cut into sixths exactly.
    const double a = from + history.delay, b = to + history.delay;
    if (b <= a || a < 0) return 0;
    // Both ends are past zero, where truncation rounds down (and needs no call into libm).
    const int64_t first = static_cast<int64_t>(a + 0.5), last = static_cast<int64_t>(b + 0.5);
    const int64_t stop = std::min(last, static_cast<int64_t>(history.end) - 1);
    if (first > stop) return 0;
    const float* values = history.values.data();
    constexpr int64_t MASK = SignalHistory::SIZE - 1;
    const auto part = [&](int64_t n) {
        const double centre = static_cast<double>(n);
        const double overlap = std::min(b, centre + 0.5) - std::max(a, centre - 0.5);
        return overlap > 0 ? overlap * values[n & MASK] : 0.0;
    };
    // Only the first and the last sample can lie in part inside; those between count whole.
    double sum = part(first);
    for (int64_t n = first + 1; n < stop; ++n)
        sum += values[n & MASK];
    if (stop > first) sum += part(stop);
    return sum / (b - a);
}

void detectEdges(EdgeDetector& d, const float* samples, std::size_t count, std::vector<Edge>& edges,
                 SignalHistory& history) {
    constexpr uint64_t CENTRE_MASK = EdgeDetector::CENTRE_RING - 1,
                       SMOOTH_MASK = EdgeDetector::SMOOTH_RING - 1, CLICK_MASK = CLICK_DELAY - 1;
    history.delay = d.delay;
    float* recent = history.values.data();
    const uint64_t width = d.centreWidth, smoothWidth = d.smoothWidth;
    const float centreScale = 1.0f / static_cast<float>(width),
                smoothScale = 1.0f / static_cast<float>(smoothWidth);
    float level = d.level, blockCentre = d.blockCentre, distanceSum = d.distanceSum;
    float centreSum = d.centreSum, smoothSum = d.smoothSum, previousOutput = d.previousOutput,
          lastGood = d.lastGood;
    uint64_t clickRun = d.clickRun;
    std::size_t blockFill = d.blockFill;
    int state = d.state;
    double lastUp = d.lastUpCrossing, lastDown = d.lastDownCrossing;
    const double start = static_cast<double>(d.position);
    const double delay = d.delay;
    const uint64_t first = d.position;
    for (std::size_t i = 0; i < count; ++i) {
        const uint64_t at = first + i;
        const float input = samples[i];
        const float distance = std::fabs(input - blockCentre);
        distanceSum += std::min(distance, 3 * level + LEVEL_FLOOR);
        d.delayed[at & CLICK_MASK] = input;
        if (distance > 2.5f * level + LEVEL_FLOOR) {
            ++clickRun;
        } else {
            if (clickRun > 0 && clickRun < CLICK_DELAY) {
                for (uint64_t k = 1; k <= clickRun; ++k) {
                    d.delayed[(at - clickRun - 1 + k) & CLICK_MASK] =
                        lastGood +
                        (input - lastGood) * static_cast<float>(k) / static_cast<float>(clickRun + 1);
                }
            }
            clickRun = 0;
            lastGood = input;
        }
        const float mended = d.delayed[(at + 1) & CLICK_MASK];
        centreSum += mended - d.mended[(at - width) & CENTRE_MASK];
        d.mended[at & CENTRE_MASK] = mended;
        const float centred = d.mended[(at - (width - 1) / 2) & CENTRE_MASK] - centreSum * centreScale;
        smoothSum += centred - d.centred[(at - smoothWidth) & SMOOTH_MASK];
        d.centred[at & SMOOTH_MASK] = centred;
        const float output = smoothSum * smoothScale;
        recent[at % SignalHistory::SIZE] = output;
        if ((output >= 0) != (previousOutput >= 0)) {
            const double crossing =
                start + static_cast<double>(i) - 1 + previousOutput / (previousOutput - output);
            (output >= 0 ? lastUp : lastDown) = crossing;
        }
        previousOutput = output;
        const float band = 0.25f * level;
        if (state <= 0 && output > band) {
            if (state < 0) edges.push_back(Edge{lastUp - delay, true});
            state = 1;
        } else if (state >= 0 && output < -band) {
            if (state > 0) edges.push_back(Edge{lastDown - delay, false});
            state = -1;
        }
        if (++blockFill == BLOCK) {
            level += (distanceSum / static_cast<float>(BLOCK) - level) * d.levelRate;
            distanceSum = 0;
            blockFill = 0;
            // The running sums afresh, so that rounding cannot pile up over hours.
            centreSum = 0;
            for (uint64_t k = 0; k < width; ++k)
                centreSum += d.mended[(at - k) & CENTRE_MASK];
            smoothSum = 0;
            for (uint64_t k = 0; k < smoothWidth; ++k)
                smoothSum += d.centred[(at - k) & SMOOTH_MASK];
            blockCentre = centreSum * centreScale;
        }
    }
    d.level = level;
    d.blockCentre = blockCentre;
    d.distanceSum = distanceSum;
    d.centreSum = centreSum;
    d.smoothSum = smoothSum;
    d.previousOutput = previousOutput;
    d.lastGood = lastGood;
    d.clickRun = clickRun;
    d.blockFill = blockFill;
    d.state = state;
    d.lastUpCrossing = lastUp;
    d.lastDownCrossing = lastDown;
    d.position += count;
    history.end = d.position;
}

} // namespace tape
