// The recording as a stream of samples, and the periods of the tape tone measured in it.
//
// Each stored byte v becomes the sample value s = 256 - v (or s = v with inverse phase), so the
// centre is 128 either way. A period runs until the signal has been at or above the upper trigger
// level 128 + trigamp and then first reaches the lower level 128 - trigamp; its length is the
// number of samples it spans. The file is read forwards once, in chunks; the period ends of each
// chunk are found as soon as it is read, and measurePeriod hands them out one by one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "settings.h"

constexpr std::size_t SAMPLE_CHUNK_SIZE = 32000;
constexpr int32_t LONGEST_PERIOD = 32767;

enum class SourceState { Reading, EndOfInput, ReadFailed, Interrupted };

struct SampleSource {
    int fd = -1;
    std::array<uint8_t, SAMPLE_CHUNK_SIZE> buffer;
    // Per byte of buffer: does its sample reach the upper level / the lower level (see samples.cpp).
    std::array<uint64_t, (SAMPLE_CHUNK_SIZE + 63) / 64> aboveBits;
    std::array<uint64_t, (SAMPLE_CHUNK_SIZE + 63) / 64> belowBits;
    // Indexes into buffer of the samples that end a period, found when the chunk is read.
    std::array<uint16_t, SAMPLE_CHUNK_SIZE> periodEnds;
    std::size_t periodEndCount = 0;
    std::size_t nextPeriodEnd = 0;
    bool upperReached = false;       // the signal reached the upper level after the last period end
    std::size_t index = 0;           // next byte of buffer to serve
    std::size_t count = 0;           // bytes in buffer
    int64_t chunkStart = 0;          // samples served before the current chunk
    uint8_t flipMask = 0xFF;         // s = (v ^ flipMask) + flipAdd: 256 - v, or v with inverse
    int flipAdd = 1;
    int upperLevel = 138;
    int lowerLevel = 118;
    int32_t trigbit = 0;             // periods of at most this length are short
    SourceState state = SourceState::Reading;
    int readError = 0;               // errno of a failed read
};

// Prepares a source on an open file with the trigger band and phase of the settings.
void startSampleSource(SampleSource& source, int fd, const RunSettings& settings);

// Samples served since the start of the recording: 0 before the first, 1 after it.
inline int64_t samplePosition(const SampleSource& source) { return source.chunkStart + static_cast<int64_t>(source.index); }

// The sample value read last, 0 before the first.
inline int lastSample(const SampleSource& source) {
    if (source.index == 0) return 0;
    return (source.buffer[source.index - 1] ^ source.flipMask) + source.flipAdd;
}

// The length of the next period, at most LONGEST_PERIOD, or -1 when the recording has ended.
int32_t measurePeriod(SampleSource& source);

// 1 for a short period (length <= trigbit), 0 for a long one, -1 when the recording has ended.
inline int readPeriodBit(SampleSource& source) {
    int32_t length = measurePeriod(source);
    if (length < 0) return -1;
    return length <= source.trigbit ? 1 : 0;
}
