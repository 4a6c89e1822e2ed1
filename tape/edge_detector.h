// From samples to the edges of the cassette signal.
//
// The signal is conditioned for any recording: the centre, followed by a one-pole low-pass at
// 150 Hz, is taken away (DC offset, slow drift of the centre); a level follower (the mean distance
// from the centre over about 10 ms) measures the amplitude, so a quiet recording is read like a
// loud one; both take each sample as at most three times the level from the centre, so that a click
// moves neither; a sample more than 2.5 times the level from the centre (a sine peaks at 1.6
// times its mean distance) is a click and is
// replaced by the last good one, so a click leaves no edge; and a short moving average
// (0.12 ms, well below the 277 us of a short half-cycle) takes the edge off noise. An edge is
// reported when the result crosses a hysteresis band of a quarter of the level, at the moment of
// the last zero crossing before it, so noise inside the band neither adds edges nor moves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tape {

struct Edge {
    double time;  // in samples from the start of the recording
    bool rising;
};

// The conditioned signal of the last samples, for decisions that weigh the signal itself.
struct SignalHistory {
    static constexpr std::size_t SIZE = 1 << 15;
    std::vector<float> values = std::vector<float>(SIZE, 0.0f);  // value of sample n at n % SIZE
    double delay = 0;  // the conditioned sample n stands for the moment n - delay
    uint64_t end = 0;  // samples written so far
};

// The mean of the conditioned signal over the moments [from, to), which must lie within the last
// SignalHistory::SIZE samples.
double meanSignal(const SignalHistory& history, double from, double to);

struct EdgeDetector {
    float centreRate = 0;
    float levelRate = 0;
    std::vector<float> window;  // the last values of the moving average
    double delay = 0;           // the moving average's lag, taken off every edge time
    float previousClean = 0, centre = 0, level = 0, previousOutput = 0;
    double windowSum = 0;
    std::size_t windowIndex = 0;
    int state = 0;  // +1 above the band, -1 below it, 0 not yet known
    double lastUpCrossing = 0, lastDownCrossing = 0;
    uint64_t position = 0;  // samples taken so far
};

EdgeDetector newEdgeDetector(double sampleRate);

// Takes count samples (at most SignalHistory::SIZE / 2), appends the edges they complete and
// keeps the conditioned signal in history.
void detectEdges(EdgeDetector& detector, const float* samples, std::size_t count, std::vector<Edge>& edges, SignalHistory& history);

}  // namespace tape
