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
static_assert(SAMPLE_CHUNK_SIZE <= LONGEST_PERIOD, "a period inside one chunk must never need the cap");

enum class SourceState { Reading, EndOfInput, ReadFailed, Interrupted };

// How the period ends of a chunk are found: by the plain loop over the samples, or by the fast path
// that compares 16 samples at a time (SSE2, which every x86-64 CPU has). Both find the same periods.
enum class PeriodScanner { SampleLoop, Sse2 };

struct SampleSource {
    int fd = -1;
    std::array<uint8_t, SAMPLE_CHUNK_SIZE> buffer;
    // Indexes into buffer of the samples that end a period, found when the chunk is read; a few
    // spare entries take the unused stores of the fast path (see samples.cpp).
    std::array<uint16_t, SAMPLE_CHUNK_SIZE + 4> periodEnds;
    std::size_t periodEndCount = 0;
    std::size_t nextPeriodEnd = 0;
    bool upperReached = false; // the signal reached the upper level after the last period end
    std::size_t index = 0;     // next byte of buffer to serve
    std::size_t count = 0;     // bytes in buffer
    int64_t chunkStart = 0;    // samples served before the current chunk
    uint8_t flipMask = 0xFF;   // s = (v ^ flipMask) + flipAdd: 256 - v, or v with inverse
    int flipAdd = 1;
    int upperLevel = 138;
    int lowerLevel = 118;
    int32_t trigbit = 0; // periods of at most this length are short
    PeriodScanner scanner = PeriodScanner::SampleLoop;
    SourceState state = SourceState::Reading;
    int readError = 0; // errno of a failed read
};

// The fast path where this build has it, else the sample loop.
PeriodScanner fastestPeriodScanner();

// Prepares a source on an open file with the trigger band and phase of the settings, using the
// fastest scanner.
void startSampleSource(SampleSource& source, int fd, const RunSettings& settings);

// Samples served since the start of the recording: 0 before the first, 1 after it.
inline int64_t samplePosition(const SampleSource& source) {
    return source.chunkStart + static_cast<int64_t>(source.index);
}

// The sample value read last, 0 before the first.
inline int lastSample(const SampleSource& source) {
    if (source.index == 0) return 0;
    return (source.buffer[source.index - 1] ^ source.flipMask) + source.flipAdd;
}

// The length of the next period when it ends in a later chunk, or -1 when the recording has ended.
int32_t measurePeriodAcrossChunks(SampleSource& source);

// The length of the next period, at most LONGEST_PERIOD, or -1 when the recording has ended.
// Nearly every period starts and ends in the same chunk, so it is shorter than a chunk and needs
// no cap; that case is kept inline, as it runs once per period.
inline int32_t measurePeriod(SampleSource& source) {
    if (source.nextPeriodEnd == source.periodEndCount) return measurePeriodAcrossChunks(source);
    const std::size_t end = source.periodEnds[source.nextPeriodEnd++] + std::size_t{1};
    const auto length = static_cast<int32_t>(end - source.index);
    source.index = end;
    return length;
}

// The next tape byte, read from its eight bit cells without a branch per period, when all of its
// periods end in the current chunk and every cell starts with its short period. Otherwise -1, and
// the source is unchanged, so that the byte can be read period by period with its error handling.
int readByteWithinChunk(SampleSource& source);

// 1 for a short period (length <= trigbit), 0 for a long one, -1 when the recording has ended.
inline int readPeriodBit(SampleSource& source) {
    int32_t length = measurePeriod(source);
    if (length < 0) return -1;
    return length <= source.trigbit ? 1 : 0;
}
