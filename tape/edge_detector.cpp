#include "tape/edge_detector.h"

#include "tape/cassette_format.h"
#include "tape/float_vectors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tape {

namespace {

// The smallest level the follower climbs from, far below one step of an 8-bit sample.
constexpr float LEVEL_FLOOR = 1e-4f;
constexpr uint64_t CLICK_DELAY = EdgeDetector::CLICK_DELAY;
constexpr std::size_t BLOCK = SignalHistory::BLOCK;

Floats4 abs4(Floats4 v) {
    using Ints4 = int __attribute__((vector_size(16)));
    return reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(v) & 0x7fffffff);
}

// Each the smaller of a and b, or b where either is not a number (as the scalar a < b ? a : b).
Floats4 min4(Floats4 a, Floats4 b) {
#if defined(__SSE2__)
    return _mm_min_ps(a, b);
#else
    return a < b ? a : b;
#endif
}

// Each the larger of a and b, or b where either is not a number (as the scalar a > b ? a : b).
Floats4 max4(Floats4 a, Floats4 b) {
#if defined(__SSE2__)
    return _mm_max_ps(a, b);
#else
    return a > b ? a : b;
#endif
}

// The running sums of two vectors of four, a then b, from carry on: two steps within each vector
// and one across them, so that only one scalar add per eight values waits for the last eight.
void runningSums(Floats4& a, Floats4& b, float& carry) {
    const Floats4 zero = {};
    a += __builtin_shufflevector(zero, a, 0, 4, 5, 6);
    b += __builtin_shufflevector(zero, b, 0, 4, 5, 6);
    a += __builtin_shufflevector(zero, a, 0, 1, 4, 5);
    b += __builtin_shufflevector(zero, b, 0, 1, 4, 5);
    b += a[3];
    // The carry to the next eight is added as a scalar, not taken out of b after the vector add.
    const float total = b[3];
    a += carry;
    b += carry;
    carry += total;
}

// Adds to sum the distances of the samples from the centre, each at most cap; false when one of
// them lies beyond the click limit. Four at a time.
bool measureClean(const float* samples, std::size_t count, float centre, float cap, float clickLimit,
                  float& sum, float* copy) {
    Floats4 sums = {}, farthest = {};
    std::size_t k = 0;
    const Floats4 caps = {cap, cap, cap, cap};
    for (; k + 4 <= count; k += 4) {
        const Floats4 v = load4(samples + k);
        store4(copy + k, v);
        const Floats4 distance = abs4(v - centre);
        farthest = max4(distance, farthest);
        sums += min4(distance, caps);
    }
    float total = sum + ((sums[0] + sums[1]) + (sums[2] + sums[3]));
    bool clean =
        !(std::max(std::max(farthest[0], farthest[1]), std::max(farthest[2], farthest[3])) > clickLimit);
    for (; k < count; ++k) {
        copy[k] = samples[k];
        const float distance = std::fabs(samples[k] - centre);
        total += std::min(distance, cap);
        clean &= !(distance > clickLimit);
    }
    sum = total;
    return clean;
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
    // The sample t falls in (truncation rounds down), signed so that it converts back in one step.
    const int64_t n = static_cast<int64_t>(t + 0.5);
    if (static_cast<uint64_t>(n) >= history.end) return history.total;
    double before = 0;
    if (n > 0) {
        const uint64_t at = static_cast<uint64_t>(n - 1) & MASK;
        before = history.bases[at / SignalHistory::BLOCK] + static_cast<double>(history.sums[at]);
    }
    return before + (t + 0.5 - static_cast<double>(n)) * history.values[static_cast<uint64_t>(n) & MASK];
}

// The same for a moment t in a sample after the first and before the last written: no tests, so
// that the look-ups of several moments overlap.
double integralWithin(const SignalHistory& history, double t) {
    constexpr uint64_t MASK = SignalHistory::SIZE - 1;
    const int64_t n = static_cast<int64_t>(t + 0.5);
    const uint64_t at = static_cast<uint64_t>(n - 1) & MASK;
    const double before = history.bases[at / SignalHistory::BLOCK] + static_cast<double>(history.sums[at]);
    return before + (t + 0.5 - static_cast<double>(n)) * history.values[static_cast<uint64_t>(n) & MASK];
}

} // namespace

double meanSignal(const SignalHistory& history, double from, double to) {
    const double a = from + history.delay, b = to + history.delay;
    if (b <= a || a < 0) return 0;
    return (integralTo(history, b) - integralTo(history, a)) / (b - a);
}

void meanSignals(const SignalHistory& history, double from, double to, int parts, double* means,
                 SignalMark& mark) {
    // Each boundary's integral serves the parts on both sides of it, and every part is a step
    // long, to within rounding. One division, and not on the way to the boundaries: the reader
    // waits for their look-ups.
    const double length = to - from, step = length * (1.0 / parts), perPart = parts / length;
    const double a = from + history.delay, b = to + history.delay;
    if (a >= 0.5 && step > 0 && static_cast<uint64_t>(static_cast<int64_t>(b + 0.5)) < history.end) {
        // The usual case: every boundary within the samples written. The means go out two at a
        // time, as the caller loads them in pairs: a load that spans two stores waits for both.
        using Doubles2 = double __attribute__((vector_size(16)));
        double before = mark.time == from ? mark.integral : integralWithin(history, a);
        int k = 0;
        for (; k + 2 <= parts; k += 2) {
            const double middle = integralWithin(history, a + (k + 1) * step);
            const double after = integralWithin(history, k + 2 < parts ? a + (k + 2) * step : b);
            const Doubles2 pair = Doubles2{middle - before, after - middle} * perPart;
            std::memcpy(means + k, &pair, sizeof pair);
            before = after;
        }
        if (k < parts) {
            const double last = integralWithin(history, b);
            means[k] = (last - before) * perPart;
            before = last;
        }
        mark = SignalMark{to, before};
        return;
    }
    // Near either end of what was written, where the integral of a moment may still change.
    mark = SignalMark{};
    double start = a, before = start >= 0 ? integralTo(history, start) : 0;
    for (int k = 0; k < parts; ++k) {
        const double end = k + 1 < parts ? a + (k + 1) * step : b;
        const double after = end >= 0 ? integralTo(history, end) : 0;
        means[k] = end <= start || start < 0 ? 0 : (after - before) * perPart;
        start = end;
        before = after;
    }
}

namespace {

// The samples of a stretch of at most 64 outputs as bit masks, bit k for sample k: above the band,
// below it, and at or above zero.
struct StretchBits {
    uint64_t above = 0, below = 0, nonNegative = 0;
};

// Marks output v as sample k of the stretch.
void markBits(StretchBits& bits, float v, std::size_t k, float band) {
    bits.above |= static_cast<uint64_t>(v > band) << k;
    bits.below |= static_cast<uint64_t>(v < -band) << k;
    bits.nonNegative |= static_cast<uint64_t>(v >= 0) << k;
}

// Marks the eight outputs a then b as samples k to k + 7.
void markBits(StretchBits& bits, Floats4 a, Floats4 b, std::size_t k, float band) {
#if defined(__SSE2__)
    // The comparisons packed to a byte each, so that two byte masks carry all three.
    const __m128 high = _mm_set1_ps(band), low = _mm_set1_ps(-band), zero = _mm_setzero_ps();
    const __m128i above =
        _mm_packs_epi32(_mm_castps_si128(_mm_cmpgt_ps(a, high)), _mm_castps_si128(_mm_cmpgt_ps(b, high)));
    const __m128i below =
        _mm_packs_epi32(_mm_castps_si128(_mm_cmplt_ps(a, low)), _mm_castps_si128(_mm_cmplt_ps(b, low)));
    const __m128i nonNegative =
        _mm_packs_epi32(_mm_castps_si128(_mm_cmpge_ps(a, zero)), _mm_castps_si128(_mm_cmpge_ps(b, zero)));
    const unsigned outside = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(above, below)));
    const unsigned sign = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(nonNegative, nonNegative)));
    bits.above |= static_cast<uint64_t>(outside & 0xff) << k;
    bits.below |= static_cast<uint64_t>(outside >> 8) << k;
    bits.nonNegative |= static_cast<uint64_t>(sign & 0xff) << k;
#else
    for (int j = 0; j < 4; ++j) {
        markBits(bits, a[j], k + static_cast<std::size_t>(j), band);
        markBits(bits, b[j], k + 4 + static_cast<std::size_t>(j), band);
    }
#endif
}

// Takes the centre away from count mended samples into centred: the centre's window sum moves by
// each sample that enters it less the one that leaves, a running sum of those differences. Returns
// the window sum after the last sample.
float centreSignal(const float* mended, std::size_t count, std::ptrdiff_t window, std::ptrdiff_t lag,
                   float sum, float scale, float* centred) {
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        Floats4 a = load4(mended + k) - load4(mended + k - window),
                b = load4(mended + k + 4) - load4(mended + k + 4 - window);
        runningSums(a, b, sum);
        store4(centred + k, load4(mended + k - lag) - a * scale);
        store4(centred + k + 4, load4(mended + k + 4 - lag) - b * scale);
    }
    for (; k < count; ++k) {
        sum += mended[k] - mended[static_cast<std::ptrdiff_t>(k) - window];
        centred[k] = mended[static_cast<std::ptrdiff_t>(k) - lag] - sum * scale;
    }
    return sum;
}

// The moving average of WIDTH centred samples, the newest last, into outputs and marked in bits
// against the band, and the running sum of the outputs from sum on into sums; returns the last.
template <int WIDTH>
float smoothSignal(const float* centred, std::size_t count, float scale, float* outputs, float* sums,
                   float sum, float band, StretchBits& bits) {
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        Floats4 a = load4(centred + k), b = load4(centred + k + 4);
        for (int j = 1; j < WIDTH; ++j) {
            a += load4(centred + k - j);
            b += load4(centred + k + 4 - j);
        }
        a *= scale;
        b *= scale;
        store4(outputs + k, a);
        store4(outputs + k + 4, b);
        markBits(bits, a, b, k, band);
        runningSums(a, b, sum);
        store4(sums + k, a);
        store4(sums + k + 4, b);
    }
    for (; k < count; ++k) {
        float v = centred[k];
        for (int j = 1; j < WIDTH; ++j)
            v += centred[static_cast<std::ptrdiff_t>(k) - j];
        outputs[k] = v * scale;
        markBits(bits, outputs[k], k, band);
        sums[k] = sum += outputs[k];
    }
    return sum;
}

float smoothSignal(const float* centred, std::size_t count, std::size_t width, float scale, float* outputs,
                   float* sums, float sum, float band, StretchBits& bits) {
    static_assert(EdgeDetector::SMOOTH_RING == 8);
    switch (width) {
    case 1: return smoothSignal<1>(centred, count, scale, outputs, sums, sum, band, bits);
    case 2: return smoothSignal<2>(centred, count, scale, outputs, sums, sum, band, bits);
    case 3: return smoothSignal<3>(centred, count, scale, outputs, sums, sum, band, bits);
    case 4: return smoothSignal<4>(centred, count, scale, outputs, sums, sum, band, bits);
    case 5: return smoothSignal<5>(centred, count, scale, outputs, sums, sum, band, bits);
    case 6: return smoothSignal<6>(centred, count, scale, outputs, sums, sum, band, bits);
    default: return smoothSignal<7>(centred, count, scale, outputs, sums, sum, band, bits);
    }
}

// The moment of a crossing, in samples from the start of the recording.
double crossingTime(const EdgeDetector::Crossing& c) {
    // Through a signed count, which converts in one instruction where an unsigned one does not.
    return static_cast<double>(static_cast<int64_t>(c.after)) - 1 + c.before / (c.before - c.at);
}

// The sum of count floats, four at a time.
float sumOf(const float* values, std::size_t count) {
    Floats4 sums = {};
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4)
        sums += load4(values + k);
    float sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    for (; k < count; ++k)
        sum += values[k];
    return sum;
}

// Takes any count of samples; detectEdges and finishEdges below decide where the calls split.
void detectInStretches(EdgeDetector& d, const float* samples, std::size_t count, std::vector<Edge>& edges,
                       SignalHistory& history) {
    // The work goes in stages over stretches that end where a block does, since the level and the
    // block centre change only there: clicks, then centre and smoothing, then the edges. Each
    // stage runs over plain arrays, preceded by the tails of the last call.
    constexpr std::size_t INPUT_TAIL = CLICK_DELAY - 1,
                          TAIL = std::extent_v<decltype(EdgeDetector::inputTail)>,
                          CENTRED_TAIL = EdgeDetector::SMOOTH_RING - 1;
    history.delay = d.delay;
    float* const recent = history.values.data();
    float* const sums = history.sums.data();
    // The sum of the samples before the current block, as the history keeps it.
    double total = history.blockStart;
    const std::size_t width = d.centreWidth, smoothWidth = d.smoothWidth;
    const float centreScale = 1.0f / static_cast<float>(width),
                smoothScale = 1.0f / static_cast<float>(smoothWidth);
    // Grown only, never shrunk: calls of different sizes take turns.
    if (d.inputs.size() < TAIL + count) d.inputs.resize(TAIL + count);
    if (d.centred.size() < CENTRED_TAIL + count) d.centred.resize(CENTRED_TAIL + count);
    std::copy(std::begin(d.inputTail), std::end(d.inputTail), d.inputs.begin());
    std::copy(std::begin(d.centredTail), std::end(d.centredTail), d.centred.begin());
    // Sample i of this call is inputs[i] and centred[i], with the tails at negative indices; the
    // mended sample i is inputs[i - INPUT_TAIL], since a click is mended within that many samples.
    float* const inputs = d.inputs.data() + TAIL;
    const float* const mended = inputs - INPUT_TAIL;
    float* const centred = d.centred.data() + CENTRED_TAIL;
    float level = d.level, blockCentre = d.blockCentre, distanceSum = d.distanceSum;
    float centreSum = d.centreSum, lastGood = d.lastGood;
    uint64_t clickRun = d.clickRun;
    std::size_t blockFill = d.blockFill;
    int state = d.state;
    EdgeDetector::Crossing lastUp = d.lastUp, lastDown = d.lastDown;
    const double delay = d.delay;
    const uint64_t first = d.position;
    constexpr uint64_t HISTORY_MASK = SignalHistory::SIZE - 1;
    const std::ptrdiff_t centreLag = static_cast<std::ptrdiff_t>((width - 1) / 2);
    const std::ptrdiff_t window = static_cast<std::ptrdiff_t>(width);
    for (std::size_t from = 0; from < count;) {
        const std::size_t to = std::min(count, from + (BLOCK - blockFill));
        const std::size_t length = to - from;
        // Clicks: a sample far from the centre starts or continues a run; the first good sample
        // after a short run replaces it with a straight line from the good sample before.
        const float cap = 3 * level + LEVEL_FLOOR, clickLimit = 2.5f * level + LEVEL_FLOOR;
        // Most stretches hold no click at all: then they are only measured and copied.
        bool clean = clickRun == 0;
        if (clean) {
            float sum = distanceSum;
            clean = measureClean(samples + from, length, blockCentre, cap, clickLimit, sum, inputs + from);
            if (clean) {
                distanceSum = sum;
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
        // The centre over one cell taken away, then the short moving average, straight into the
        // history, where a stretch never wraps, as it lies within one block.
        centreSum =
            centreSignal(mended + from, length, window, centreLag, centreSum, centreScale, centred + from);
        const std::size_t ring = static_cast<std::size_t>((first + from) & HISTORY_MASK);
        float* const out = recent + ring;
        const float previous = recent[(first + from - 1) & HISTORY_MASK]; // zero before the recording
        if (blockFill == 0) history.bases[ring / BLOCK] = total;
        StretchBits bits;
        const float blockSum =
            smoothSignal(centred + from, length, smoothWidth, smoothScale, out, sums + ring,
                         blockFill == 0 ? 0.0f : sums[ring - 1], 0.25f * level, bits);
        // Edges: the last zero crossing before the signal leaves the hysteresis band, found in
        // the bit masks of the stretch. A crossing upwards at k lies between samples k - 1 and k;
        // when the stretch has none before the edge, it is the last one of the stretches before.
        const uint64_t all = length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
        const uint64_t wasNonNegative = bits.nonNegative << 1 | (previous >= 0 ? 1 : 0);
        const uint64_t upCrossings = bits.nonNegative & ~wasNonNegative;
        const uint64_t downCrossings = ~bits.nonNegative & wasNonNegative & all;
        // The last crossing among some of the stretch's.
        const auto lastOf = [&](uint64_t crossings) {
            const int k = 63 - std::countl_zero(crossings);
            return EdgeDetector::Crossing{first + from + static_cast<uint64_t>(k),
                                          k > 0 ? out[k - 1] : previous, out[k]};
        };
        // Until the signal first leaves the band, its side is not known and there is no edge.
        uint64_t above = bits.above, below = bits.below;
        if (state == 0 && (above | below) != 0) {
            const int k = std::countr_zero(above | below);
            state = (above >> k & 1) != 0 ? 1 : -1;
            above &= ~uint64_t{1} << k;
            below &= ~uint64_t{1} << k;
        }
        if (state != 0) {
            // The side of the band the signal was on before each sample, all at once: adding the
            // samples above to those not below carries a 1 from each sample above (and from the side
            // the stretch starts on) through the samples in the band, up to the next one below. An
            // edge is a sample past the band on the other side.
            const uint64_t notBelow = ~below;
            const uint64_t wasAbove = (notBelow + above + (state > 0 ? 1 : 0)) ^ notBelow ^ above;
            // Edges alternate, the first leaving the side the stretch starts on.
            bool up = state < 0;
            for (uint64_t ahead = (above & ~wasAbove) | (below & wasAbove); ahead != 0;
                 ahead &= ahead - 1, up = !up) {
                const int k = std::countr_zero(ahead);
                const uint64_t crossings = (up ? upCrossings : downCrossings) & (~uint64_t{0} >> (63 - k));
                const double time =
                    crossings != 0 ? crossingTime(lastOf(crossings)) : crossingTime(up ? lastUp : lastDown);
                edges.push_back(Edge{time - delay, up});
            }
            if ((above | below) != 0)
                state = (above >> (63 - std::countl_zero(above | below)) & 1) != 0 ? 1 : -1;
        }
        if (upCrossings) lastUp = lastOf(upCrossings);
        if (downCrossings) lastDown = lastOf(downCrossings);
        blockFill += length;
        from = to;
        if (blockFill == BLOCK) {
            total += static_cast<double>(blockSum);
            level += (distanceSum / static_cast<float>(BLOCK) - level) * d.levelRate;
            distanceSum = 0;
            blockFill = 0;
            // The centre's sum afresh every so many blocks, so that rounding cannot pile up.
            constexpr uint64_t FRESH_SUM_BLOCKS = 16;
            if ((first + to) / BLOCK % FRESH_SUM_BLOCKS == 0) centreSum = sumOf(mended + to - width, width);
            blockCentre = centreSum * centreScale;
        }
    }
    std::copy(inputs + count - TAIL, inputs + count, std::begin(d.inputTail));
    std::copy(centred + count - CENTRED_TAIL, centred + count, std::begin(d.centredTail));
    d.level = level;
    d.blockCentre = blockCentre;
    d.distanceSum = distanceSum;
    d.centreSum = centreSum;
    d.lastGood = lastGood;
    d.clickRun = clickRun;
    d.blockFill = blockFill;
    d.state = state;
    d.lastUp = lastUp;
    d.lastDown = lastDown;
    d.position += count;
    history.end = d.position;
    history.blockStart = total;
    history.total =
        total + (blockFill > 0 ? static_cast<double>(sums[(d.position - 1) & HISTORY_MASK]) : 0.0);
}

} // namespace

void detectEdges(EdgeDetector& d, const float* samples, std::size_t count, std::vector<Edge>& edges,
                 SignalHistory& history) {
    // Only whole blocks are conditioned, the rest waiting for the next call: the sums four and
    // eight at a time round otherwise than one by one, so the edges would move by a rounding
    // with the way the samples are split into calls.
    if (d.pendingCount > 0) {
        const std::size_t taken = std::min(count, BLOCK - d.pendingCount);
        std::copy(samples, samples + taken, d.pending + d.pendingCount);
        d.pendingCount += taken;
        samples += taken;
        count -= taken;
        if (d.pendingCount < BLOCK) return;
        detectInStretches(d, d.pending, BLOCK, edges, history);
        d.pendingCount = 0;
    }
    const std::size_t whole = count / BLOCK * BLOCK;
    if (whole > 0) detectInStretches(d, samples, whole, edges, history);
    std::copy(samples + whole, samples + count, d.pending);
    d.pendingCount = count - whole;
}

void finishEdges(EdgeDetector& d, std::vector<Edge>& edges, SignalHistory& history) {
    if (d.pendingCount > 0) detectInStretches(d, d.pending, d.pendingCount, edges, history);
    d.pendingCount = 0;
}

} // namespace tape
