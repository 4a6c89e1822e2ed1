// From samples to the edges of the cassette signal.
//
// The signal is conditioned for any recording, in one pass with no long chain of work from one
// sample to the next:
// - a level follower (the mean distance from the centre, over blocks of 64 samples, followed with
//   a time constant of 10 ms) measures the amplitude, so a quiet recording is read like a loud one;
// - a sample more than 2.5 times the level from the centre (a sine peaks at 1.6 times its mean
//   distance) is a click, and up to seven of them in a row are replaced by a straight line between
//   their good neighbours;
// - the centre, the mean over one bit cell (whose cycles have no mean of their own), is taken
//   away: DC offset, slow drift, hum;
// - a short moving average (0.12 ms, well below the 277 us of a short half-cycle) takes the edge
//   off noise.
// An edge is reported when the result crosses a hysteresis band of a quarter of the level, at the
// moment of the last zero crossing before it, so noise inside the band neither adds edges nor
// moves them. Meant for 8 to 32 kHz; the reader averages faster recordings down first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tape {

struct Edge {
    double time; // in samples from the start of the recording
    bool rising;
};

// The conditioned signal of the last samples, for decisions that weigh the signal itself.
struct SignalHistory {
    static constexpr std::size_t SIZE = 1 << 15;
    // Samples go in blocks of BLOCK, the first starting at sample 0; SIZE holds whole blocks.
    static constexpr std::size_t BLOCK = 64;
    std::vector<float> values = std::vector<float>(SIZE, 0.0f); // value of sample n at n % SIZE
    // The sum of the samples of n's block up to and including n, at n % SIZE, so that a mean over
    // any stretch takes a few look-ups. A block's sum stays small and keeps its precision.
    std::vector<float> sums = std::vector<float>(SIZE, 0.0f);
    // The sum of every sample before block b, at b % (SIZE / BLOCK).
    std::vector<double> bases = std::vector<double>(SIZE / BLOCK, 0.0);
    double total = 0;      // the sum of every sample so far
    double blockStart = 0; // the sum of the samples before the block being written
    double delay = 0;      // the conditioned sample n stands for the moment n - delay
    uint64_t end = 0;      // samples written so far
};

// The mean of the conditioned signal over the moments [from, to), which must lie within the last
// SignalHistory::SIZE samples.
double meanSignal(const SignalHistory& history, double from, double to);
// The integral of the conditioned signal up to a moment, kept by a caller that reads one stretch
// after the other: the next stretch starts where the last ended, and its integral is known.
struct SignalMark {
    double time = -1;
    double integral = 0;
};
// The means over parts equal parts of [from, to), as meanSignal gives each of them. The mark, when
// it is at from, saves a look-up; it is left at to.
void meanSignals(const SignalHistory& history, double from, double to, int parts, double* means,
                 SignalMark& mark);

struct EdgeDetector {
    static constexpr std::size_t CLICK_DELAY = 8;   // longest click mended, plus one
    static constexpr std::size_t CENTRE_RING = 128; // longest centre window, plus one
    static constexpr std::size_t SMOOTH_RING = 8;   // longest moving average, plus one
    std::size_t centreWidth = 1;                    // samples of the centre's window, odd
    std::size_t smoothWidth = 1;                    // samples of the moving average
    float levelRate = 0;                            // share of a block's level taken into the level
    double delay = 0;                               // lag of the conditioning, taken off every edge time

    // The last samples of each stage, oldest first (zero before the recording starts): the inputs,
    // the newest of which may still have clicks mended and the older of which are the mended
    // samples the centre's window still holds, and the centred ones.
    float inputTail[CLICK_DELAY - 1 + CENTRE_RING - 1] = {};
    float centredTail[SMOOTH_RING - 1] = {};
    uint64_t clickRun = 0; // click samples in a row just taken
    float lastGood = 0;
    float centreSum = 0;
    float blockCentre = 0, level = 0, distanceSum = 0;
    std::size_t blockFill = 0;
    int state = 0; // +1 above the band, -1 below it, 0 not yet known
    // The last zero crossings upwards and downwards so far: the sample after each, and the two
    // samples' values, whose straight line places it (at first the start of the recording).
    struct Crossing {
        uint64_t after = 1;
        float before = 0, at = 1;
    };
    Crossing lastUp, lastDown = {1, 0, -1};
    uint64_t position = 0; // samples taken so far
    // Each stage's samples of one call behind its tail, so that every stage runs over a plain array.
    std::vector<float> inputs, centred;
    // The samples of a block begun, not yet taken.
    float pending[SignalHistory::BLOCK] = {};
    std::size_t pendingCount = 0;
};

EdgeDetector newEdgeDetector(double sampleRate);

// Takes count samples (at most SignalHistory::SIZE / 2), appends the edges they complete and
// keeps the conditioned signal in history. The samples are conditioned a block at a time, so the
// last ones of a call may wait for the next (history.end says how far it got); the edges are the
// same however the samples are split into calls.
void detectEdges(EdgeDetector& detector, const float* samples, std::size_t count, std::vector<Edge>& edges,
                 SignalHistory& history);
// Takes the samples still waiting, at the end of the recording.
void finishEdges(EdgeDetector& detector, std::vector<Edge>& edges, SignalHistory& history);

} // namespace tape
