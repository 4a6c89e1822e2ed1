// From the edges of the cassette signal to records.
//
// Searching: the halves between edges are classed short or long against 1.06 times their mean
// over the last 34 (one leader byte: 20 short and 14 long halves, so the mean is 1.41 short
// halves). A leader byte 0x80 is then a run of eight short halves (the 1 bit and the start cycle of
// the next bit) followed by six pairs of two long and two short halves and two long halves. Two
// such bytes in a row lock the reader: the first edge of the next run of eight is the start of a
// bit cell, its direction the polarity of the recording, and the two bytes give the cell length.
//
// Reading: every bit cell has the same length, whichever bit it holds, so the reader steps from
// cell to cell, taking as the next cell's start the edge of the cell polarity nearest to where the
// cell length puts it, and follows the cell length from there on (wow, flutter, drift). Within a
// cell the two bits differ only in the fourth and fifth sixths (a 1 is low then high there, a 0
// high then low), so the bit is the sign of the signal's integral over those two: a matched
// filter, which neither noise nor a stray or missing edge moves much. A cell whose level does not
// fit either bit, or several cells in a row without an edge where the next should start, mean that
// the signal is lost. After the name the reader waits for the signal to resume (the pause).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tape/cassette_format.h"
#include "tape/edge_detector.h"
#include "tape/record_parser.h"

namespace tape {

struct RecordDecoder {
    enum class Stage { Search, Record };
    Stage stage = Stage::Search;
    std::vector<Edge> edges;
    uint64_t edgeBase = 0; // the number of edges dropped from the front of edges
    uint64_t edgeHint = 0; // the edge the last look-up by time found

    // Search
    uint64_t searchNext = 0; // next edge to look at
    double halves[34] = {};
    std::size_t halfCount = 0;
    double halfSum = 0;
    int runShort = -1; // class of the current run: 1 short, 0 long, -1 none
    int runLength = 0;
    uint64_t runStartEdge = 0;
    int phase = -1; // place in the run pattern of a leader byte, -1 waiting for eight short
    int goodBytes = 0;
    double byteStart = 0; // start of the leader byte being checked

    // Record
    double cellStart = 0;
    double cell = 0;
    double amplitude = 0; // the mean size of the signal over the cells read so far
    bool rising = true;   // direction of the edge that starts a cell
    bool waitForSignal = false;
    int missedEdges = 0;
    int weakCells = 0;
    int bitCount = 0;
    int value = 0;
    BitEvidence byteEvidence[8] = {}; // of the bits of the byte being read, the first read first
    RecordParser parser;
    const SignalHistory* history = nullptr;
    SignalMark cellMark; // where the last cell read ended
};

// Takes the edges up to now: every edge before available is final; finished says no more will come.
// Completed records, good or not, are appended to records.
void decodeEdges(RecordDecoder& decoder, const SignalHistory& history, double available, bool finished,
                 std::vector<DecodedRecord>& records);

} // namespace tape
