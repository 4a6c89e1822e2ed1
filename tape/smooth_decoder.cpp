#include "tape/smooth_decoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tape {

namespace {

constexpr int PARTS = SmoothDecoder::PARTS;
constexpr int RING = SmoothDecoder::RING;
constexpr int LEADER_CELLS = 32; // the four leader bytes that lock the clock
constexpr int PLACES = 24;       // cell starts tried within a cell when locking
// A lock that measures the cells again and fails costs RETRY_CELLS cells' worth of a budget that
// every cell measured adds one to, up to BURST failed locks: a leader that locks after a few tries
// locks where it always did, and a signal that keeps nearly passing costs a bounded amount per
// cell instead of the full measuring on every cell.
constexpr uint64_t RETRY_CELLS = LEADER_CELLS;
constexpr uint64_t BURST = 8;
constexpr double MAX_PAUSE_CELLS = 120; // how long the reader waits for the signal after the name
// A record without the pause is taken only when its start fits this much better than any after
// the pause.
constexpr double NO_PAUSE_SHARE = 0.83;
using Shape = SmoothDecoder::Shape;

struct Trig {
    float cosine[PARTS], sine[PARTS];
    Trig() {
        for (int k = 0; k < PARTS; ++k) {
            const double angle = 2 * std::numbers::pi * (k + 0.5) / PARTS;
            cosine[k] = static_cast<float>(std::cos(angle));
            sine[k] = static_cast<float>(std::sin(angle));
        }
    }
};
const Trig TRIG;

void measure(const SignalHistory& history, double from, double length, Shape shape) {
    double means[PARTS];
    SignalMark mark;
    meanSignals(history, from, from + length, PARTS, means, mark);
    for (int k = 0; k < PARTS; ++k)
        shape[k] = static_cast<float>(means[k]);
}

float distance(const Shape a, const Shape b) {
    float sum = 0;
    for (int k = 0; k < PARTS; ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return sum;
}

float energy(const Shape a) {
    float sum = 0;
    for (int k = 0; k < PARTS; ++k)
        sum += a[k] * a[k];
    return sum;
}

void resetSearch(SmoothDecoder& d, double from) {
    d.stage = SmoothDecoder::Stage::Search;
    d.position = std::max(0.0, from);
    d.hops = 0;
    d.lockBudget = BURST * RETRY_CELLS;
}

// The shapes of the leader's cells from base on: 1 cells at every eighth, the 0 cells after a 0,
// the 0 cells after the 1; how far apart the 1 and the 0 are against the spread of the cells.
double leaderShapes(const SignalHistory& history, double base, double cell, Shape one, Shape zero,
                    Shape afterOne) {
    Shape cells[LEADER_CELLS];
    std::fill(one, one + PARTS, 0.0f);
    std::fill(zero, zero + PARTS, 0.0f);
    std::fill(afterOne, afterOne + PARTS, 0.0f);
    for (int i = 0; i < LEADER_CELLS; ++i) {
        measure(history, base + i * cell, cell, cells[i]);
        float* sum = i % 8 == 0 ? one : i % 8 == 1 ? afterOne : zero;
        for (int k = 0; k < PARTS; ++k)
            sum[k] += cells[i][k];
    }
    constexpr float BYTES = LEADER_CELLS / 8;
    for (int k = 0; k < PARTS; ++k) {
        one[k] /= BYTES;
        afterOne[k] /= BYTES;
        zero[k] /= 6 * BYTES;
    }
    double spread = 0;
    for (int i = 0; i < LEADER_CELLS; ++i)
        spread += distance(cells[i], i % 8 == 0 ? one : i % 8 == 1 ? afterOne : zero);
    return distance(one, zero) / (spread / LEADER_CELLS + 1e-12);
}

// The cycle of a cell's length in a cell's means: its size and phase.
void cycleOf(const Shape shape, float& size, float& phase) {
    float x = 0, y = 0;
    for (int k = 0; k < PARTS; ++k) {
        x += shape[k] * TRIG.cosine[k];
        y += shape[k] * TRIG.sine[k];
    }
    size = std::hypot(x, y);
    phase = std::atan2(-y, x);
}

// Four bytes of leader in the last cells measured: the 0 cells' phase steady, and, measured again
// at the cell length that its step gives, every eighth cell without the cycle. Locks the clock
// when they are there.
bool lockOnLeader(SmoothDecoder& d, const SignalHistory& history) {
    if (d.hops < static_cast<uint64_t>(LEADER_CELLS)) return false;
    const auto at = [&](int back) {
        return static_cast<std::size_t>((d.hops - 1 - static_cast<uint64_t>(back)) % RING);
    };
    double stepX = 0, stepY = 0;
    for (int back = 0; back + 1 < LEADER_CELLS; ++back) {
        const double step = d.phase[at(back)] - d.phase[at(back + 1)];
        stepX += std::cos(step);
        stepY += std::sin(step);
    }
    // Three of every four steps are between two 0 cells.
    if (std::hypot(stepX, stepY) < 0.6 * (LEADER_CELLS - 1)) return false;
    const double step = std::atan2(stepY, stepX);
    const double cell = d.nominal / (1 + step / (2 * std::numbers::pi));
    if (cell < 0.85 * d.nominal || cell > 1.15 * d.nominal) return false;
    if (d.lockBudget < RETRY_CELLS) return false;
    // The cells again at that length, from two starts half a cell apart; the one whose quiet
    // cells are the quietest.
    const double end = d.hopStart[at(0)] + d.nominal;
    double first = -1;
    float bestContrast = 0.5f;
    for (int half = 0; half < 2; ++half) {
        const double from = end - (LEADER_CELLS + 0.5 * half) * cell;
        if (from - 9.5 * cell < 0) continue;
        float sizes[LEADER_CELLS], sums[8] = {}, total = 0;
        for (int i = 0; i < LEADER_CELLS; ++i) {
            Shape shape;
            float phase = 0;
            measure(history, from + i * cell, cell, shape);
            cycleOf(shape, sizes[i], phase);
            sums[i % 8] += sizes[i];
            total += sizes[i];
        }
        const int quiet = static_cast<int>(std::min_element(sums, sums + 8) - sums);
        const float low = sums[quiet] / 4, high = (total - sums[quiet]) / (LEADER_CELLS - 4);
        if (!(high > 0)) continue;
        bool steady = true;
        for (int i = 0; i < LEADER_CELLS && steady; ++i)
            steady = i % 8 == quiet ? sizes[i] < 0.7f * high : sizes[i] > 0.5f * high;
        if (steady && low / high < bestContrast) {
            bestContrast = low / high;
            // Its quiet cells are 1 cells; the four leader bytes end with the last of them.
            first = from + (quiet - 8) * cell;
        }
    }
    if (first < 0) return false;
    // The oldest of the four 1 cells, and the best start within half a cell of it.
    double best = 0, bestScore = -1;
    Shape one, zero, afterOne;
    for (int place = 0; place < PLACES; ++place) {
        const double offset = (place - PLACES / 2) * cell / PLACES;
        if (first + offset - cell < 0) continue;
        const double score = leaderShapes(history, first + offset, cell, one, zero, afterOne);
        if (score > bestScore) {
            bestScore = score;
            best = offset;
        }
    }
    if (bestScore < 1) {
        d.lockBudget -= RETRY_CELLS;
        return false;
    }
    const double base = first + best;
    leaderShapes(history, base, cell, one, zero, afterOne);
    d.stage = SmoothDecoder::Stage::Record;
    d.cell = cell;
    d.cellStart = base + LEADER_CELLS * cell;
    // The leader has its 1 cells at the starts of bytes and its 0 cells inside them: each is the
    // first guess of the other place too, until cells read there teach it.
    for (Shape(&place)[2][2] : d.shapes) {
        std::copy(zero, zero + PARTS, place[0][0]);
        std::copy(one, one + PARTS, place[0][1]);
        std::copy(afterOne, afterOne + PARTS, place[1][0]);
        for (int k = 0; k < PARTS; ++k)
            place[1][1][k] = one[k] + afterOne[k] - zero[k];
    }
    d.previous = 0;
    d.pause = false;
    d.quietCells = d.poorCells = 0;
    d.bitCount = d.value = 0;
    startRecord(d.parser, base, cell, LEADER_CELLS / 8);
    return true;
}

// Measures cells until a leader locks or the signal runs out.
void search(SmoothDecoder& d, const SignalHistory& history, double available) {
    while (d.stage == SmoothDecoder::Stage::Search && d.position + d.nominal <= available) {
        Shape shape;
        measure(history, d.position, d.nominal, shape);
        const std::size_t slot = static_cast<std::size_t>(d.hops % RING);
        cycleOf(shape, d.amplitude[slot], d.phase[slot]);
        d.hopStart[slot] = d.position;
        ++d.hops;
        d.position += d.nominal;
        d.lockBudget = std::min(d.lockBudget + 1, BURST * RETRY_CELLS);
        lockOnLeader(d, history);
    }
}

float meanShapeEnergy(const SmoothDecoder& d) {
    float sum = 0;
    for (const Shape(&place)[2][2] : d.shapes)
        sum += energy(place[0][0]) + energy(place[0][1]) + energy(place[1][0]) + energy(place[1][1]);
    return sum / 8;
}

// After the name: the first start from which a cell has the signal's size, then the start near it
// at which the first cells are most clearly bits. False while more signal is needed.
enum class Resume { Found, NeedMore, Lost };
Resume resumeAfterPause(SmoothDecoder& d, const SignalHistory& history, double available, bool finished) {
    const double step = d.cell / PLACES, limit = d.cellStart + MAX_PAUSE_CELLS * d.cell;
    const float wanted = 0.3f * meanShapeEnergy(d);
    double onset = -1;
    for (double t = d.cellStart; t <= limit; t += step) {
        if (t + 8 * d.cell + d.pauseLength > available) return finished ? Resume::Lost : Resume::NeedMore;
        Shape shape;
        measure(history, t, d.cell, shape);
        if (energy(shape) > wanted) {
            onset = t;
            break;
        }
    }
    if (onset < 0) return Resume::Lost;
    // A 1 cell through a low-pass is nearly silence, so the start is where silence up to it and
    // the best bits from it on fit the signal best, from a few cells before the first loud one.
    // Two kinds of record: with the VZ ROM's pause (no start before the most of it has passed)
    // and without it (a start within half a cell of the name's end), which must fit clearly
    // better to be taken.
    const double to = std::max(onset, d.cellStart + d.pauseLength) + d.cell;
    const double pauseFrom =
        std::min(to - 2 * d.cell, std::max(d.cellStart + 0.7 * d.pauseLength, onset - 8 * d.cell));
    const double from = d.cellStart - 0.5 * d.cell;
    const int pieces = static_cast<int>((to - from) / step) + 1;
    std::vector<double> quiet(static_cast<std::size_t>(pieces) + 1, 0.0);
    for (int i = 0; i < pieces; ++i) {
        const double mean = meanSignal(history, from + i * step, from + (i + 1) * step);
        quiet[static_cast<std::size_t>(i) + 1] = quiet[static_cast<std::size_t>(i)] + 0.5 * mean * mean;
    }
    // Every start is weighed over the same stretch, up to four cells past the last start: silence
    // before it, bits from it on, the last cell counted by the part of it inside the stretch.
    const double end = to + 4 * d.cell;
    const double usual = meanShapeEnergy(d);
    const auto costOf = [&](int i, double expected) {
        const double start = from + i * step;
        // A 1 cell and silence differ little through a low-pass: where the kind of record puts the
        // start (after the pause, as long as the tape's speed makes it) decides between starts a
        // cell apart, unless the signal says clearly otherwise.
        const double off = (start - expected) / d.cell;
        double cost = quiet[static_cast<std::size_t>(i)] + 0.5 * usual * off * off;
        int previous = 0, place = 0;
        for (double at = start; at < end; at += d.cell, ++place) {
            Shape shape;
            measure(history, at, d.cell, shape);
            const Shape(&shapes)[2][2] = d.shapes[place % 8 == 0 ? 1 : 0];
            const float e0 = distance(shape, shapes[previous][0]), e1 = distance(shape, shapes[previous][1]);
            cost += std::min(e0, e1) * std::min(1.0, (end - at) / d.cell);
            previous = e1 < e0 ? 1 : 0;
        }
        return cost;
    };
    const double expected = d.cellStart + d.pauseLength * d.cell / d.nominal;
    double best = onset, bestCost = -1, bare = d.cellStart, bareCost = -1;
    for (int i = 0; i < pieces; ++i) {
        const double start = from + i * step;
        if (start >= pauseFrom) {
            const double cost = costOf(i, expected);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best = start;
            }
        } else if (start <= d.cellStart + 0.5 * d.cell) {
            const double cost = costOf(i, d.cellStart);
            if (bareCost < 0 || cost < bareCost) {
                bareCost = cost;
                bare = start;
            }
        }
    }
    if (bareCost >= 0 && (bestCost < 0 || bareCost < NO_PAUSE_SHARE * bestCost)) best = bare;
    d.cellStart = best;
    d.previous = 0;
    d.pause = false;
    return Resume::Found;
}

void finishRecord(SmoothDecoder& d, RecordFault fault, std::vector<DecodedRecord>& records) {
    d.parser.current.fault = fault;
    d.parser.current.faultAt = d.cellStart;
    records.push_back(std::move(d.parser.current));
    d.parser.current = DecodedRecord{};
    resetSearch(d, d.cellStart);
}

// The signal stopped making sense (or the recording ended) at the cell start.
void signalEnds(SmoothDecoder& d, RecordFault fault, std::vector<DecodedRecord>& records) {
    if (d.parser.current.reached == RecordPart::Leader && d.parser.leaderBytes < 32)
        resetSearch(d, d.cellStart);
    else
        finishRecord(d, fault, records);
}

enum class Step { Bit, NeedMore, Lost };

// Reads the cell at the clock: the bit, its margin, and the clock moved on to the next cell.
Step readCell(SmoothDecoder& d, const SignalHistory& history, int& bit, BitEvidence& evidence) {
    const double shift = d.cell / PLACES;
    Shape(&shapes)[2][2] = d.shapes[d.bitCount == 0 ? 1 : 0];
    float errors[3];
    Shape centre;
    int bits[3];
    for (int i = 0; i < 3; ++i) {
        Shape shape;
        measure(history, d.cellStart + (i - 1) * shift, d.cell, i == 1 ? centre : shape);
        const float* s = i == 1 ? centre : shape;
        const float e0 = distance(s, shapes[d.previous][0]), e1 = distance(s, shapes[d.previous][1]);
        bits[i] = e1 < e0 ? 1 : 0;
        errors[i] = std::min(e0, e1);
    }
    bit = bits[1];
    const float* wanted = shapes[d.previous][bit];
    const float apart = distance(shapes[d.previous][0], shapes[d.previous][1]) + 1e-12f;
    const float margin = (distance(centre, shapes[d.previous][1 - bit]) - errors[1]) / apart;
    const float size = energy(centre), usual = meanShapeEnergy(d);
    // The cell's energy against its bit's own shape's: silence or a jump in level. A shape that a
    // low-pass has left nearly silent says nothing of either.
    const float own = energy(wanted);
    evidence = {margin, own > 0.5f * usual ? std::sqrt(size / own) : 1.0f};
    // Silence where the bit has a signal: through a heavy low-pass a 1 cell is nearly silent.
    d.quietCells = size < 0.1f * std::max(energy(wanted), 0.2f * usual) ? d.quietCells + 1 : 0;
    d.poorCells = errors[1] > 1.5f * apart && margin < 0.3f ? d.poorCells + 1 : 0;
    if (d.quietCells >= 3 || d.poorCells >= 4) return Step::Lost;
    // The best start is where the errors' parabola has its lowest point.
    const double curve = errors[0] - 2 * errors[1] + errors[2];
    double moved = 0;
    // A 0 cell places the clock. A 1 through a low-pass is nearly flat, its best start noise: in a
    // run of them, a clear one nudges the clock a little, so that a long run cannot let it drift.
    const bool nudges =
        bit == 1 && d.previous == 1 && size > 0.1f * usual && margin > 0.5f && errors[1] < 0.3f * apart;
    if (curve > 0 && (bit == 0 || nudges))
        moved = std::clamp(0.5 * (errors[0] - errors[2]) / curve, -1.0, 1.0) * shift;
    d.cellStart += d.cell + (bit == 0 ? 0.3 : 0.1) * moved;
    d.cell += (bit == 0 ? 0.02 : 0.005) * moved;
    if (margin > 0.3f) {
        float* shape = shapes[d.previous][bit];
        for (int k = 0; k < PARTS; ++k)
            shape[k] += 0.1f * (centre[k] - wanted[k]);
    }
    d.previous = bit;
    return Step::Bit;
}

} // namespace

SmoothDecoder newSmoothDecoder(double sampleRate) {
    SmoothDecoder d;
    d.nominal = BIT_CELL_US * 1e-6 * sampleRate;
    d.pauseLength = PAUSE_US * 1e-6 * sampleRate;
    return d;
}

void decodeSmooth(SmoothDecoder& d, const SignalHistory& history, double available, bool finished,
                  std::vector<DecodedRecord>& records) {
    for (;;) {
        if (d.stage == SmoothDecoder::Stage::Search) {
            search(d, history, available);
            if (d.stage == SmoothDecoder::Stage::Search) break;
        }
        if (d.pause) {
            const Resume resume = resumeAfterPause(d, history, available, finished);
            if (resume == Resume::NeedMore) break;
            if (resume == Resume::Lost) {
                signalEnds(d, finished ? RecordFault::RecordingEnds : RecordFault::SignalLost, records);
                continue;
            }
        }
        if (d.cellStart + 2 * d.cell > available) {
            if (!finished) break;
            signalEnds(d, RecordFault::RecordingEnds, records);
            continue;
        }
        int bit = 0;
        if (readCell(d, history, bit, d.byteEvidence[d.bitCount]) == Step::Lost) {
            signalEnds(d, RecordFault::SignalLost, records);
            continue;
        }
        d.value = d.value << 1 | bit;
        if (++d.bitCount < 8) continue;
        const uint8_t byte = static_cast<uint8_t>(d.value);
        d.bitCount = d.value = 0;
        RecordFault fault = RecordFault::None;
        switch (parseByte(d.parser, byte, d.cellStart, fault, d.byteEvidence)) {
        case ParseStep::More: break;
        case ParseStep::NotRecord: resetSearch(d, d.cellStart); break;
        case ParseStep::Pause: d.pause = true; break;
        case ParseStep::Done: finishRecord(d, fault, records); break;
        }
    }
}

} // namespace tape
