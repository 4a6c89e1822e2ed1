// The robust reader: every record of a recording, each good or with what went wrong.
//
// Samples come in as they are read (interleaved float frames, any rate and channel count), so the
// reader is fed by a sound file, a test's generated signal or anything else alike. A mono
// recording is read as it is. Of a stereo recording each channel is read, and their sum and
// difference as well (a copy with one channel inverted cancels in the sum), and for every record
// the best reading wins.
#pragma once

#include <cstddef>
#include <vector>

#include "tape/edge_detector.h"
#include "tape/record_decoder.h"

namespace tape {

struct FoundRecord {
    DecodedRecord decoded;
    double seconds = 0;       // where the record starts in the recording
    double faultSeconds = 0;  // where decoding stopped, for a damaged record
};

struct TapeReader {
    double sampleRate = 0;
    int channels = 1;
    struct View {
        EdgeDetector detector;
        SignalHistory history;
        RecordDecoder decoder;
        std::vector<DecodedRecord> records;
    };
    std::vector<View> views;
    std::vector<float> mono;
    uint64_t frames = 0;
};

TapeReader newTapeReader(double sampleRate, int channels);
void feedSamples(TapeReader& reader, const float* interleaved, std::size_t frames);
// Ends the recording: the records found, in order.
std::vector<FoundRecord> finishReading(TapeReader& reader);

// The records of a recording held in memory.
std::vector<FoundRecord> readRecording(const std::vector<float>& interleaved, double sampleRate, int channels);

}  // namespace tape
