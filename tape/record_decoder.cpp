#include "tape/record_decoder.h"

#include "tape/record_parser.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tape {

namespace {

constexpr std::size_t WINDOW = 34;      // halves in one leader byte
constexpr int LEADER_RUNS = 14;         // runs in one leader byte: eight short, then pairs
constexpr double MAX_PAUSE_CELLS = 120; // how long the reader waits for the signal after the name

enum class Cell { Bit0, Bit1, NeedMore, Lost, Ends };

const Edge& edgeAt(const RecordDecoder& d, uint64_t index) {
    return d.edges[static_cast<std::size_t>(index - d.edgeBase)];
}

uint64_t edgeEnd(const RecordDecoder& d) {
    return d.edgeBase + d.edges.size();
}

// Index of the first edge at or after time. The reader asks about nearly the same moment again
// and again, so the answer starts from the last one and walks a few edges before it searches.
uint64_t firstEdgeFrom(RecordDecoder& d, double time) {
    constexpr std::size_t WALK = 8;
    const auto before = [](const Edge& e, double t) { return e.time < t; };
    const Edge* const edges = d.edges.data();
    const std::size_t count = d.edges.size();
    std::size_t i = static_cast<std::size_t>(std::clamp(d.edgeHint, d.edgeBase, edgeEnd(d)) - d.edgeBase);
    if (i > 0 && edges[i - 1].time >= time) {
        const std::size_t near = i > WALK ? i - WALK : 0;
        while (i > near && edges[i - 1].time >= time)
            --i;
        if (i > 0 && edges[i - 1].time >= time)
            i = static_cast<std::size_t>(std::lower_bound(edges, edges + i, time, before) - edges);
    } else {
        const std::size_t near = std::min(count, i + WALK);
        while (i < near && edges[i].time < time)
            ++i;
        if (i < count && edges[i].time < time)
            i = static_cast<std::size_t>(std::lower_bound(edges + i, edges + count, time, before) - edges);
    }
    d.edgeHint = d.edgeBase + i;
    return d.edgeHint;
}

// The edge of the cell polarity nearest to time within reach, or none (returns false). An edge
// with a neighbour closer than a fifth of a short cycle belongs to a click, not to the signal.
bool nearestCellEdge(RecordDecoder& d, double time, double reach, double& found) {
    const double glitch = d.cell * (1.0 / 15), last = time + reach;
    const Edge* const edges = d.edges.data();
    const std::size_t count = d.edges.size();
    bool any = false;
    for (std::size_t i = static_cast<std::size_t>(firstEdgeFrom(d, time - reach) - d.edgeBase);
         i < count && edges[i].time <= last; ++i) {
        const Edge& e = edges[i];
        if (e.rising != d.rising) continue;
        if (i > 0 && e.time - edges[i - 1].time < glitch) continue;
        if (i + 1 < count && edges[i + 1].time - e.time < glitch) continue;
        if (!any || std::fabs(e.time - time) < std::fabs(found - time)) found = e.time;
        any = true;
    }
    return any;
}

// The bit of the cell [from, to) and how well the signal fits it: 1 when it has the shape and the
// size of the cells so far, 0 when it has nothing of them.
int cellBit(RecordDecoder& d, double from, double to, double& fit, double& size, float* margin = nullptr) {
    double sixth[6];
    meanSignals(*d.history, from, to, 6, sixth, d.cellMark);
    size = 0;
    for (int k = 0; k < 6; ++k)
        size += std::fabs(sixth[k]);
    size *= 1.0 / 6;
    // In the cell's own polarity: the first three sixths and the last are the same for either bit,
    // the fourth and fifth swing one way for a 1 and the other for a 0.
    const double sign = d.rising ? 1 : -1;
    const double common = sign * (sixth[0] - sixth[1] + sixth[2] - sixth[5]);
    const double swing = sign * (sixth[4] - sixth[3]);
    const double scale = d.amplitude > 0 ? d.amplitude : size;
    fit = scale > 0 ? (common + std::fabs(swing)) / (6 * scale) : 0;
    // The swing of a clean cell is twice the size: a margin of 1 for it.
    if (margin) *margin = scale > 0 ? static_cast<float>(std::fabs(swing) / (2 * scale)) : 0.0f;
    return swing > 0 ? 1 : 0;
}

// Where a cell would start at the edge e after the pause. The silence may leave the level on the
// side of a cell's first half, so that the cell shows only from its second edge on: an edge of
// the other direction stands for a start half a short cycle earlier.
double startAt(const RecordDecoder& d, const Edge& e, double half) {
    return e.rising == d.rising ? e.time : e.time - half;
}

// How well a cell from start fits a bit, its end at the nearest cell edge; its size in size.
double trialFit(RecordDecoder& d, double start, double half, double& size) {
    double end = start + d.cell, fit = 0;
    nearestCellEdge(d, start + d.cell, half * 0.6, end);
    cellBit(d, start, end, fit, size);
    return fit;
}

// Whether the first half-cycle from start has signal, in the cell polarity.
bool firstHalfHasSignal(const RecordDecoder& d, double start, double half) {
    const double sign = d.rising ? 1 : -1;
    return sign * meanSignal(*d.history, start, start + half) > 0.3 * d.amplitude;
}

// After the pause: the first cell start whose cell fits a bit well becomes the cell start (and
// the result is none), or the reader needs more signal or finds none.
std::optional<Cell> resumeAfterPause(RecordDecoder& d, double available, bool finished, double half) {
    const double limit = d.cellStart + MAX_PAUSE_CELLS * d.cell;
    double best = -1, bestFit = 0;
    for (uint64_t i = firstEdgeFrom(d, d.cellStart - half); i < edgeEnd(d) && edgeAt(d, i).time <= limit;
         ++i) {
        const double start = startAt(d, edgeAt(d, i), half);
        if (best >= 0 && start > best + half) break;
        if (start + 1.5 * d.cell > available && !finished) return Cell::NeedMore;
        double size = 0;
        const double fit = trialFit(d, start, half, size);
        // The first start whose first half-cycle has signal and whose cell fits a bit, or a better
        // one within half a short cycle of it. A start in the silence before has silence in its
        // first half; one a short cycle late would fit a 1 bit as well, so the first one counts.
        const bool first =
            best < 0 && size > 0.5 * d.amplitude && fit >= 0.5 && firstHalfHasSignal(d, start, half);
        if (first || (best >= 0 && fit > bestFit)) {
            best = start;
            bestFit = fit;
        }
    }
    if (best < 0) {
        if (!finished && available < limit + 1.5 * d.cell) return Cell::NeedMore;
        return finished && available < limit ? Cell::Ends : Cell::Lost;
    }
    // A head's low-pass weakens the first cycle after the silence below a full cell: a start one
    // short cycle earlier with a cycle's first half and a fitting cell is the real one.
    const double earlier = best - 2 * half;
    double earlierFit = 0.5;
    for (uint64_t i = firstEdgeFrom(d, earlier - half);
         i < edgeEnd(d) && edgeAt(d, i).time <= earlier + 1.5 * half; ++i) {
        const double start = startAt(d, edgeAt(d, i), half);
        if (std::fabs(start - earlier) > half / 2) continue;
        double size = 0;
        const double fit = trialFit(d, start, half, size);
        if (fit >= earlierFit && firstHalfHasSignal(d, start, half)) {
            best = start;
            earlierFit = fit;
        }
    }
    d.cellStart = best;
    d.waitForSignal = false;
    return std::nullopt;
}

Cell readCell(RecordDecoder& d, double available, bool finished) {
    // Multiplied, not divided: the cell's length is on the way from one cell to the next.
    const double half = d.cell * (1.0 / 6);
    if (d.waitForSignal) {
        // A signal where the next cell should be means there is no pause.
        double fit = 0, size = 0;
        if (!finished && available < d.cellStart + 1.5 * d.cell) return Cell::NeedMore;
        cellBit(d, d.cellStart, d.cellStart + d.cell, fit, size);
        if (size > 0.5 * d.amplitude) d.waitForSignal = false;
    }
    if (d.waitForSignal) {
        if (const std::optional<Cell> stop = resumeAfterPause(d, available, finished, half)) return *stop;
    }
    const double expected = d.cellStart + d.cell;
    if (!finished && available < expected + 2 * half) return Cell::NeedMore;
    if (finished && expected > available + half) return Cell::Ends;
    // The clock moves only part of the way to the edge found, so that one edge moved by a click
    // or by noise cannot pull it off the cells.
    double edge = expected;
    const bool found = nearestCellEdge(d, expected, half * 0.8, edge);
    const double end = expected + 0.6 * (edge - expected);
    double fit = 0, size = 0;
    BitEvidence& evidence = d.byteEvidence[d.bitCount];
    const int bit = cellBit(d, d.cellStart, end, fit, size, &evidence.margin);
    evidence.presence = d.amplitude > 0 ? static_cast<float>(size / d.amplitude) : 1.0f;
    if (fit > 0.5) d.amplitude += 0.1 * (size - d.amplitude);
    if (found) {
        d.cell += 0.15 * (edge - d.cellStart - d.cell);
        d.missedEdges = 0;
    } else {
        ++d.missedEdges;
    }
    d.weakCells = fit < 0.4 ? d.weakCells + 1 : 0;
    if (d.missedEdges > 3 || d.weakCells >= 2 || fit < 0) return Cell::Lost;
    d.cellStart = end;
    return bit ? Cell::Bit1 : Cell::Bit0;
}

void resetSearch(RecordDecoder& d, uint64_t from) {
    d.stage = RecordDecoder::Stage::Search;
    d.searchNext = from;
    d.halfCount = 0;
    d.halfSum = 0;
    d.runShort = -1;
    d.runLength = 0;
    d.phase = -1;
    d.goodBytes = 0;
}

void finishRecord(RecordDecoder& d, RecordFault fault, std::vector<DecodedRecord>& records) {
    d.parser.current.fault = fault;
    d.parser.current.faultAt = d.cellStart;
    records.push_back(std::move(d.parser.current));
    d.parser.current = DecodedRecord{};
    resetSearch(d, firstEdgeFrom(d, d.cellStart));
}

// One whole byte of the record, read by the moment at.
void takeByte(RecordDecoder& d, uint8_t byte, double at, std::vector<DecodedRecord>& records) {
    RecordFault fault = RecordFault::None;
    switch (parseByte(d.parser, byte, at, fault, d.byteEvidence)) {
    case ParseStep::More: return;
    case ParseStep::NotRecord: return resetSearch(d, firstEdgeFrom(d, d.cellStart));
    case ParseStep::Pause: d.waitForSignal = true; return;
    case ParseStep::Done: return finishRecord(d, fault, records);
    }
}

void lock(RecordDecoder& d) {
    const Edge& start = edgeAt(d, d.runStartEdge);
    d.stage = RecordDecoder::Stage::Record;
    d.cellStart = start.time;
    d.cell = (start.time - d.byteStart) / 8;
    d.rising = start.rising;
    d.waitForSignal = false;
    d.missedEdges = d.weakCells = 0;
    d.amplitude = 0;
    d.bitCount = d.value = 0;
    startRecord(d.parser, d.byteStart, d.cell, 2);
}

// One run of halves of one class has ended: does it continue a leader byte?
void takeRun(RecordDecoder& d, int isShort, int length, uint64_t firstEdge) {
    const bool eightShort = isShort && length == 8;
    bool fits = false;
    if (d.phase == 0)
        fits = eightShort;
    else if (d.phase > 0)
        fits = length == 2 && isShort == (d.phase % 2 == 0);
    if (fits) {
        if (d.phase == 0) {
            if (++d.goodBytes == 2) {
                d.runStartEdge = firstEdge;
                lock(d);
                return;
            }
            d.byteStart = edgeAt(d, firstEdge).time;
        }
        d.phase = (d.phase + 1) % LEADER_RUNS;
    } else if (eightShort) {
        d.phase = 1;
        d.goodBytes = 0;
        d.byteStart = edgeAt(d, firstEdge).time;
    } else {
        d.phase = -1;
        d.goodBytes = 0;
    }
}

void search(RecordDecoder& d) {
    for (; d.stage == RecordDecoder::Stage::Search && d.searchNext + 1 < edgeEnd(d); ++d.searchNext) {
        const double half = edgeAt(d, d.searchNext + 1).time - edgeAt(d, d.searchNext).time;
        double& slot = d.halves[d.halfCount % WINDOW];
        if (d.halfCount >= WINDOW) d.halfSum -= slot;
        slot = half;
        d.halfSum += half;
        ++d.halfCount;
        const double mean = d.halfSum / static_cast<double>(std::min(d.halfCount, WINDOW));
        const int isShort = half < 1.06 * mean ? 1 : 0;
        if (isShort == d.runShort) {
            ++d.runLength;
            continue;
        }
        if (d.runShort >= 0) takeRun(d, d.runShort, d.runLength, d.runStartEdge);
        if (d.stage != RecordDecoder::Stage::Search) return;
        d.runShort = isShort;
        d.runLength = 1;
        d.runStartEdge = d.searchNext;
    }
}

// Drops the edges that neither the search nor the record needs any more.
void dropOldEdges(RecordDecoder& d) {
    uint64_t keep = d.stage == RecordDecoder::Stage::Search ? std::min(d.searchNext, d.runStartEdge)
                                                            : firstEdgeFrom(d, d.cellStart);
    keep = keep > 4 ? keep - 4 : 0;
    if (keep > d.edgeBase + 65536 && keep - d.edgeBase > d.edges.size() / 2) {
        d.edges.erase(d.edges.begin(), d.edges.begin() + static_cast<std::ptrdiff_t>(keep - d.edgeBase));
        d.edgeBase = keep;
    }
}

} // namespace

void decodeEdges(RecordDecoder& d, const SignalHistory& history, double available, bool finished,
                 std::vector<DecodedRecord>& records) {
    d.history = &history;
    for (;;) {
        if (d.stage == RecordDecoder::Stage::Search) {
            search(d);
            if (d.stage == RecordDecoder::Stage::Search) break;
        }
        const Cell cell = readCell(d, available, finished);
        if (cell == Cell::NeedMore) break;
        if (cell == Cell::Lost || cell == Cell::Ends) {
            if (d.parser.current.reached == RecordPart::Leader && d.parser.leaderBytes < 32) {
                resetSearch(d, firstEdgeFrom(d, d.cellStart) + 1);
            } else {
                finishRecord(d, cell == Cell::Lost ? RecordFault::SignalLost : RecordFault::RecordingEnds,
                             records);
                d.searchNext += 1;
            }
            continue;
        }
        d.value = d.value << 1 | (cell == Cell::Bit1 ? 1 : 0);
        if (++d.bitCount == 8) {
            const uint8_t byte = static_cast<uint8_t>(d.value);
            d.bitCount = d.value = 0;
            takeByte(d, byte, d.cellStart, records);
        }
    }
    if (finished && d.stage == RecordDecoder::Stage::Record)
        finishRecord(d, RecordFault::RecordingEnds, records);
    dropOldEdges(d);
}

} // namespace tape
