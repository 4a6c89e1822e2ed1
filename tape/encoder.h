// The cassette signal of tape bytes, as samples between -1 and +1.
//
// Time runs in samples and may be fractional, so the real VZ timing can be kept at any sample
// rate. Sample i stands for the moment i + 0.5: it takes the level of the half-cycle that covers
// that moment. With whole-sample cycle lengths every cycle therefore has length / 2 (rounded down)
// high samples and the rest low.
#pragma once

#include <cstdint>
#include <vector>

#include "tape/record_bytes.h"

namespace tape {

// Cycle lengths in samples.
struct SignalTiming {
    double shortCycle = 8;
    double longCycle = 16;
    double pause = 0; // silence between the name and the addresses; the VZ ROM leaves about 3 ms
};

// The VZ ROM's timing at a sample rate, its pause included.
SignalTiming vzTiming(double sampleRate);

struct Signal {
    std::vector<float> samples; // from sample number taken on
    double end = 0;             // the moment the signal written so far ends, in samples
    std::size_t taken = 0;      // samples handed out by takeSamples, no longer in samples
};

void appendSilence(Signal& signal, double length);
// A high half-wave of length samples and then a low one.
void appendCycle(Signal& signal, double length);
// Each byte as eight bit cells, most significant bit first.
void appendBytes(Signal& signal, const uint8_t* bytes, std::size_t count, const SignalTiming& timing);
// A whole record, with the pause before its addresses.
void appendRecord(Signal& signal, const TapeBytes& tape, const SignalTiming& timing);
// A last rising edge: a reader that measures from rise to rise needs it to see the last cycle end.
void appendClosingEdge(Signal& signal, const SignalTiming& timing);

// Hands out the samples made so far (they are final) and drops them, so that a long signal can be
// written as it is made.
std::vector<float> takeSamples(Signal& signal);

// The samples as 8-bit unsigned values around 128, +1 becoming 128 + amplitude.
std::vector<uint8_t> unsignedSamples(const std::vector<float>& samples, int amplitude);

} // namespace tape
