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

// The moment of the last zero crossing upwards (or downwards) at or before sample last of
// outputs, looked for back to sample from (outputs[from - 1] must exist); false when there is
// none. A crossing between samples n - 1 and n lies where the straight line between them meets zero.
bool lastCrossing(const float* outputs, std::size_t from, std::size_t last, bool up, double start,
                  double& crossing) {
    for (std::size_t n = last + 1; n-- > from;) {
        const float previous = outputs[static_cast<std::ptrdiff_t>(n) - 1], output = outputs[n];
        if ((output >= 0) != (previous >= 0) && (output >= 0) == up) {
            crossing = start + static_cast<double>(n) - 1 + previous / (previous - output);
            return true;
        }
    }
    return false;
}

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

namespace {

// The integral of the signal from the start of the recording to the moment t (past zero), sample n
// standing for the moments [n - 0.5, n + 0.5); nothing counts past the last sample written.
double integralTo(const SignalHistory& history, double t) {
    constexpr uint64_t MASK = SignalHistory::SIZE - 1;
    const uint64_t n = static_cast<uint64_t>(t + 0.5); // the sample t falls in; truncation rounds down
    if (n >= history.end) return history.total;
    const double before = n > 0 ? history.sums[(n - 1) & MASK] : 0.0;
    return before + (t + 0.5 - static_cast<double>(n)) * history.values[n & MASK];
}

} // namespace

double meanSignal(const SignalHistory& history, double from, double to) {
    const double a = from + history.delay, b = to + history.delay;
    if (b <= a || a < 0) return 0;
    return (integralTo(history, b) - integralTo(history, a)) / (b - a);
}

void meanSignals(const SignalHistory& history, double from, double to, int parts, double* means) {
    // Each boundary's integral serves the parts on both sides of it.
    const double step = (to - from) / parts;
    double a = from + history.delay;
    double before = a >= 0 ? integralTo(history, a) : 0;
    for (int k = 0; k < parts; ++k) {
        const double b = from + (k + 1) * step + history.delay;
        const double after = b >= 0 ? integralTo(history, b) : 0;
        means[k] = b <= a || a < 0 ? 0 : (after - before) / (b - a);
        a = b;
        before = after;
    }
}

void detectEdges(EdgeDetector& d, const float* samples, std::size_t count, std::vector<Edge>& edges,
                 SignalHistory& history) {
    // The work goes in stages over stretches that end where a block does, since the level and the
    // block centre change only there: clicks, then centre and smoothing, then the edges. Each
    // stage runs over plain arrays, preceded by the tails of the last call.
    constexpr std::size_t INPUT_TAIL = CLICK_DELAY - 1, MENDED_TAIL = EdgeDetector::CENTRE_RING - 1,
                          CENTRED_TAIL = EdgeDetector::SMOOTH_RING - 1;
    history.delay = d.delay;
    float* recent = history.values.data();
    double* sums = history.sums.data();
    double total = history.total;
    const std::size_t width = d.centreWidth, smoothWidth = d.smoothWidth;
    const float centreScale = 1.0f / static_cast<float>(width),
                smoothScale = 1.0f / static_cast<float>(smoothWidth);
    d.inputs.resize(INPUT_TAIL + count);
    d.mended.resize(MENDED_TAIL + count);
    d.centred.resize(CENTRED_TAIL + count);
    std::copy(std::begin(d.pending), std::end(d.pending), d.inputs.begin());
    std::copy(std::begin(d.mendedTail), std::end(d.mendedTail), d.mended.begin());
    std::copy(std::begin(d.centredTail), std::end(d.centredTail), d.centred.begin());
    // Sample i of this call is inputs[i + INPUT_TAIL], mended[i + MENDED_TAIL] and
    // centred[i + CENTRED_TAIL]; the mended sample i is the input INPUT_TAIL samples before it.
    float* const inputs = d.inputs.data() + INPUT_TAIL;
    float* const mended = d.mended.data() + MENDED_TAIL;
    float* const centred = d.centred.data() + CENTRED_TAIL;
    d.outputs.resize(1 + count);
    d.outputs[0] = d.previousOutput;
    float* const outputs = d.outputs.data() + 1; // outputs[-1] is the last output of the last call
    float level = d.level, blockCentre = d.blockCentre, distanceSum = d.distanceSum;
    float centreSum = d.centreSum, smoothSum = d.smoothSum, lastGood = d.lastGood;
    uint64_t clickRun = d.clickRun;
    std::size_t blockFill = d.blockFill;
    int state = d.state;
    double lastUp = d.lastUpCrossing, lastDown = d.lastDownCrossing;
    const double start = static_cast<double>(d.position);
    const double delay = d.delay;
    const uint64_t first = d.position;
    constexpr uint64_t HISTORY_MASK = SignalHistory::SIZE - 1;
    for (std::size_t from = 0; from < count;) {
        const std::size_t to = std::min(count, from + (BLOCK - blockFill));
        // Clicks: a sample far from the centre starts or continues a run; the first good sample
        // after a short run replaces it with a straight line from the good sample before.
        const float cap = 3 * level + LEVEL_FLOOR, clickLimit = 2.5f * level + LEVEL_FLOOR;
        // Most stretches hold no click at all: then they are only measured and copied.
        bool clean = clickRun == 0;
        if (clean) {
            float sum = distanceSum;
            for (std::size_t i = from; i < to; ++i) {
                const float distance = std::fabs(samples[i] - blockCentre);
                sum += std::min(distance, cap);
                clean &= !(distance > clickLimit);
            }
            if (clean) {
                distanceSum = sum;
                std::copy(samples + from, samples + to, inputs + from);
                lastGood = samples[to - 1];
            }
        }
        for (std::size_t i = clean ? to : from; i < to; ++i) {
            const float input = samples[i];
            const float distance = std::fabs(input - blockCentre);
            distanceSum += std::min(distance, cap);
            inputs[i] = input;
            if (distance > clickLimit) {
                ++clickRun;
                continue;
            }
            if (clickRun > 0 && clickRun < CLICK_DELAY) {
                const std::ptrdiff_t run = static_cast<std::ptrdiff_t>(clickRun);
                for (std::ptrdiff_t k = 1; k <= run; ++k) {
                    inputs[static_cast<std::ptrdiff_t>(i) - run - 1 + k] =
                        lastGood + (input - lastGood) * static_cast<float>(k) / static_cast<float>(run + 1);
                }
            }
            clickRun = 0;
            lastGood = input;
        }
        // The centre over one cell taken away, then the short moving average.
        const std::ptrdiff_t centreLag = static_cast<std::ptrdiff_t>((width - 1) / 2);
        for (std::size_t i = from; i < to; ++i) {
            const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(i);
            const float value = inputs[n - static_cast<std::ptrdiff_t>(INPUT_TAIL)];
            centreSum += value - mended[n - static_cast<std::ptrdiff_t>(width)];
            mended[n] = value;
            const float centredValue = mended[n - centreLag] - centreSum * centreScale;
            smoothSum += centredValue - centred[n - static_cast<std::ptrdiff_t>(smoothWidth)];
            centred[n] = centredValue;
            const float output = smoothSum * smoothScale;
            outputs[n] = output;
            recent[(first + i) & HISTORY_MASK] = output;
            total += output;
            sums[(first + i) & HISTORY_MASK] = total;
        }
        // Edges: the last zero crossing before the signal leaves the hysteresis band. Only the
        // moments it leaves the band are searched for; the crossing is then looked for backwards
        // from there, within this call, or else it is the one kept from the calls before. There is
        // one since the signal last left the band on the other side, so the looks back add up to
        // the call's length at most.
        const float band = 0.25f * level;
        std::size_t i = from;
        while (i < to) {
            if (state > 0) {
                while (i < to && !(outputs[i] < -band))
                    ++i;
            } else if (state < 0) {
                while (i < to && !(outputs[i] > band))
                    ++i;
            } else {
                while (i < to && !(outputs[i] > band) && !(outputs[i] < -band))
                    ++i;
            }
            if (i == to) break;
            const bool up = outputs[i] > band;
            if (state != 0) {
                double crossing = up ? lastUp : lastDown;
                lastCrossing(outputs, 0, i, up, start, crossing);
                edges.push_back(Edge{crossing - delay, up});
            }
            state = up ? 1 : -1;
            ++i;
        }
        blockFill += to - from;
        from = to;
        if (blockFill == BLOCK) {
            level += (distanceSum / static_cast<float>(BLOCK) - level) * d.levelRate;
            distanceSum = 0;
            blockFill = 0;
            // The running sums afresh, so that rounding cannot pile up over hours.
            const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(to) - 1;
            centreSum = 0;
            for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(width); ++k)
                centreSum += mended[last - k];
            smoothSum = 0;
            for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(smoothWidth); ++k)
                smoothSum += centred[last - k];
            blockCentre = centreSum * centreScale;
        }
    }
    if (count > 0) {
        lastCrossing(outputs, 0, count - 1, true, start, lastUp);
        lastCrossing(outputs, 0, count - 1, false, start, lastDown);
    }
    std::copy(d.inputs.end() - INPUT_TAIL, d.inputs.end(), std::begin(d.pending));
    std::copy(d.mended.end() - MENDED_TAIL, d.mended.end(), std::begin(d.mendedTail));
    std::copy(d.centred.end() - CENTRED_TAIL, d.centred.end(), std::begin(d.centredTail));
    d.level = level;
    d.blockCentre = blockCentre;
    d.distanceSum = distanceSum;
    d.centreSum = centreSum;
    d.smoothSum = smoothSum;
    d.previousOutput = d.outputs.back();
    d.lastGood = lastGood;
    d.clickRun = clickRun;
    d.blockFill = blockFill;
    d.state = state;
    d.lastUpCrossing = lastUp;
    d.lastDownCrossing = lastDown;
    d.position += count;
    history.end = d.position;
    history.total = total;
}

} // namespace tape
