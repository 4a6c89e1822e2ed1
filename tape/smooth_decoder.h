// From the conditioned signal to records without edges, for signals whose short cycles a low-pass
// has rounded off or taken away (a worn head, a brick-wall filter), or that noise buries.
//
// Searching: the signal is measured cell by cell at the nominal cell length, each cell's twelve
// means projected on one cycle of the cell's length. A leader byte 0x80 is seven 0 cells, which
// hold that cycle, and one 1 cell (three short cycles), which holds none of it: four bytes in a row
// whose 1 cells stand out at the same place, with the 0 cells' phase moving steadily, are a
// leader. The phase's step from cell to cell gives the cell length, and of the cell starts within
// half a cell the one whose 1 and 0 cells differ most places the clock.
//
// Reading: the leader's cells are the shapes of a 0 and a 1 as this recording has them, after
// either bit (a low-pass carries a cell into the next), at the start of a byte and inside one, and
// each cell is the bit whose shape it is nearer; its margin says how much nearer. The clock follows the
// start, a little earlier or later, at which the cell fits best, and the shapes follow the cells read.
#pragma once

#include <cstdint>
#include <vector>

#include "tape/edge_detector.h"
#include "tape/record_parser.h"

namespace tape {

struct SmoothDecoder {
    static constexpr int PARTS = 12; // means per cell
    static constexpr int RING = 64;  // cells of the search kept
    using Shape = float[PARTS];
    enum class Stage { Search, Record };
    Stage stage = Stage::Search;
    double nominal = 0;     // the VZ ROM's cell length, in samples
    double pauseLength = 0; // and its pause after the name

    // Search
    double position = 0;       // start of the next cell measured
    uint64_t hops = 0;         // cells measured since the search began
    uint64_t lockBudget = 256; // cells' worth of failed locks still allowed (smooth_decoder.cpp)
    float amplitude[RING] = {}, phase[RING] = {};
    double hopStart[RING] = {};

    // Record
    double cellStart = 0, cell = 0;
    // By whether the cell starts its byte (a writer's work between bytes may stretch that cell),
    // the bit before and the bit.
    Shape shapes[2][2][2] = {};
    int previous = 0;
    bool pause = false;
    int quietCells = 0, poorCells = 0;
    int bitCount = 0, value = 0;
    BitEvidence byteEvidence[8] = {};
    RecordParser parser;
};

SmoothDecoder newSmoothDecoder(double sampleRate);
// Reads the conditioned signal up to available (finished: the recording ends there); completed
// records, good or not, are appended to records.
void decodeSmooth(SmoothDecoder& decoder, const SignalHistory& history, double available, bool finished,
                  std::vector<DecodedRecord>& records);

} // namespace tape
