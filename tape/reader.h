// The robust reader: every record of a recording, each good or with what went wrong.
//
// Samples come in as they are read (interleaved float frames, any rate and channel count), so the
// reader is fed by a sound file, a test's generated signal or anything else alike. A mono
// recording is read as it is. Of a stereo recording each channel is read, and their sum and
// difference as well (a copy with one channel inverted cancels in the sum), and for every record
// the best reading wins. Recordings at 29 kHz or faster are first averaged down by a whole factor
// to between 14.5 and 29 kHz (44.1 kHz to 14.7 kHz): a short half-cycle still spans four samples
// or more, the averaging takes noise off, and the reader's work per second of recording stays the
// same at any rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tape/edge_detector.h"
#include "tape/record_decoder.h"
#include "tape/smooth_decoder.h"

namespace tape {

struct FoundRecord {
    DecodedRecord decoded;
    double seconds = 0;      // where the record starts in the recording
    double faultSeconds = 0; // where decoding stopped, for a damaged record
    double placeSeconds = 0; // where its sync bytes begin (its leader, before they are read)
    double rate = 0;         // of the samples the decoded record's places are counted in
};

// How the bits are found: from the edges of the signal (fast, and the first look at every
// recording), or from the shapes of whole cells (for what the edges miss, read again where the
// first look found nothing or a damaged record).
enum class ReadPath { Edges, Shapes };

struct TapeReader {
    ReadPath path = ReadPath::Edges;
    double sampleRate = 0; // of the recording
    int channels = 1;
    std::size_t step = 1; // recording frames averaged into one sample of the views
    struct View {
        EdgeDetector detector;
        SignalHistory history;
        RecordDecoder decoder;
        SmoothDecoder smooth;
        std::vector<DecodedRecord> records;
        std::size_t handedOut = 0; // records already given out by newGoodRecords
        float partSum = 0;         // of the frames of the current step so far
    };
    std::vector<View> views;
    std::vector<float> mono;
    std::vector<float> averaged;
    std::size_t partFrames = 0; // frames of the current step taken so far
    uint64_t frames = 0;        // recording frames taken
};

TapeReader newTapeReader(double sampleRate, int channels, ReadPath path = ReadPath::Edges);
// The sample rate the views work at, in which the decoded records' positions are counted.
double viewRate(const TapeReader& reader);
void feedSamples(TapeReader& reader, const float* interleaved, std::size_t frames);
// The same for 8-bit unsigned samples (128 silence), as 8-bit WAV files and raw recordings hold
// them: read exactly as their float values would be, only faster.
void feedUnsignedBytes(TapeReader& reader, const uint8_t* interleaved, std::size_t frames);
// The good records completed since the last call, of any view (so one record may come more than
// once, from different views), to be written while the rest is read.
std::vector<FoundRecord> newGoodRecords(TapeReader& reader);
// Ends the recording: the records found, in order.
std::vector<FoundRecord> finishReading(TapeReader& reader);

// Whether the recording is worth reading again by the shapes of its cells: nothing found, or a
// record that is not ok.
bool worthSecondLook(const std::vector<FoundRecord>& found);
// The records of both looks at one recording, each the better reading where both found it.
std::vector<FoundRecord> mergeLooks(std::vector<FoundRecord> first, std::vector<FoundRecord> second);

// The records of a recording held in memory, looked at twice where the first look calls for it.
std::vector<FoundRecord> readRecording(const std::vector<float>& interleaved, double sampleRate,
                                       int channels);

} // namespace tape
