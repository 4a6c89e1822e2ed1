#include "samples.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <unistd.h>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "terminal.h"

namespace {

// The period ends of a chunk as indexes into it, with the state carried from word to word and
// from chunk to chunk: was the upper level reached after the last period end?
struct PeriodScan {
    uint16_t* ends;
    std::size_t count;
    uint64_t upper; // 1 when the upper level was reached after the last end so far
};

// With u = v ^ flipMask the sample is u + flipAdd, so "s >= upper" is "u >= above" and
// "s <= lower" is "u <= below", where above may be past 255 and below under 0 (never reached).
struct LevelLimits {
    int above;
    int below;
};

LevelLimits levelLimits(const SampleSource& source) {
    return {source.upperLevel - source.flipAdd, source.lowerLevel - source.flipAdd};
}

// Bytes [first, count) of the chunk, one sample at a time, exactly as the period is defined: wait
// for the upper level, then end at the first sample at or below the lower one.
void scanSampleLoop(const SampleSource& source, PeriodScan& result, std::size_t first) {
    PeriodScan scan = result;
    const LevelLimits limits = levelLimits(source);
    const uint8_t* bytes = source.buffer.data();
    bool upper = scan.upper != 0;
    for (std::size_t i = first; i < source.count; ++i) {
        const int u = bytes[i] ^ source.flipMask;
        if (!upper) {
            upper = u >= limits.above;
        } else if (u <= limits.below) {
            scan.ends[scan.count++] = static_cast<uint16_t>(i);
            upper = false;
        }
    }
    scan.upper = upper ? 1 : 0;
    result = scan;
}

#if defined(__SSE2__)
// The fast path compares 16 samples at a time and turns the comparisons of 64 samples into two
// words of marks: does the sample reach the upper level, does it reach the lower level. A period
// ends at the first lower mark after an upper mark, so within a word the ends are the lower marks
// inside the "shadow" of an upper mark: the positions from just after it up to and including the
// next mark. Adding the shifted upper marks to the unmarked positions carries through exactly those
// runs, so the shadow is that sum XOR the unmarked positions. The state after a word (was its last
// mark an upper one?) is the carry out of the sum, which only a shadow reaching the top gives, or
// an upper mark at the top; it carries into the next word and the next chunk. So a chunk is
// scanned without a branch or compare per sample.
//
// The ends of a word are written four at a time whatever their number (the spare stores land past
// the count and are overwritten or unused), so that a typical word, with up to four ends, costs no
// branch that depends on the signal. The top bit added before counting the trailing zeros keeps the
// count defined for an empty word.
[[gnu::always_inline]] inline void addPeriodEnds(PeriodScan& scan, std::size_t first, uint64_t above,
                                                 uint64_t below) {
    const uint64_t unmarked = ~(above | below);
    const uint64_t partial = unmarked + (above << 1);
    const uint64_t sum = partial + scan.upper;
    uint64_t periodEnd = (sum ^ unmarked) & below;
    scan.upper = uint64_t{partial < unmarked} | uint64_t{sum < partial} | above >> 63;

    const auto base = static_cast<uint16_t>(first);
    constexpr uint64_t TOP = uint64_t{1} << 63;
    for (int k = 0; k < 4; ++k) {
        scan.ends[scan.count] = static_cast<uint16_t>(base + std::countr_zero(periodEnd | TOP));
        scan.count += periodEnd != 0;
        periodEnd &= periodEnd - 1;
    }
    for (; periodEnd != 0; periodEnd &= periodEnd - 1) {
        scan.ends[scan.count++] = static_cast<uint16_t>(base + std::countr_zero(periodEnd));
    }
}

// The compares are of signed bytes: x = u - 128 is v ^ (flipMask ^ 0x80) read as signed, so
// "u >= above" is "x > above - 129" and "u <= below" is "below - 127 > x". A limit outside the
// byte range is clamped and its marks are masked off when it can never be reached. Scans whole
// words of 64 samples and returns how many it took; the sample loop does the rest of the chunk.
std::size_t scanSse2(const SampleSource& source, PeriodScan& result) {
    PeriodScan scan = result;
    const LevelLimits limits = levelLimits(source);
    const __m128i flip = _mm_set1_epi8(static_cast<char>(source.flipMask ^ 0x80));
    const __m128i above = _mm_set1_epi8(static_cast<char>(std::clamp(limits.above - 129, -128, 127)));
    const __m128i below = _mm_set1_epi8(static_cast<char>(std::clamp(limits.below - 127, -128, 127)));
    const uint64_t aboveKeep = limits.above > 255 ? 0 : ~uint64_t{0};
    const uint64_t belowKeep = limits.below < 0 ? 0 : ~uint64_t{0};
    const uint8_t* bytes = source.buffer.data();
    const std::size_t count = source.count;
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        uint64_t up = 0, down = 0;
        for (int part = 0; part < 4; ++part) {
            const auto* at = reinterpret_cast<const __m128i*>(bytes + i + 16 * part);
            const __m128i x = _mm_xor_si128(_mm_loadu_si128(at), flip);
            up |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(x, above)))} << (16 * part);
            down |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(below, x)))}
                    << (16 * part);
        }
        addPeriodEnds(scan, i, up & aboveKeep, down & belowKeep);
    }
    result = scan;
    return i;
}
#endif

// Finds where the periods of a fresh chunk end.
void findPeriodEnds(SampleSource& source) {
    PeriodScan scan{source.periodEnds.data(), 0, source.upperReached ? uint64_t{1} : 0};
    std::size_t done = 0;
#if defined(__SSE2__)
    if (source.scanner == PeriodScanner::Sse2) done = scanSse2(source, scan);
#endif
    scanSampleLoop(source, scan, done);
    source.upperReached = scan.upper != 0;
    source.periodEndCount = scan.count;
    source.nextPeriodEnd = 0;
}

// Reads the next chunk. A stop (a signal, a broken console) is looked at here, once per chunk,
// which is often enough to stop promptly and costs nothing per sample.
bool refill(SampleSource& source) {
    if (source.state != SourceState::Reading) return false;
    for (;;) {
        if (stopRequested()) {
            source.state = SourceState::Interrupted;
            return false;
        }
        ssize_t got = read(source.fd, source.buffer.data(), source.buffer.size());
        if (got > 0) {
            source.chunkStart += static_cast<int64_t>(source.count);
            source.count = static_cast<std::size_t>(got);
            source.index = 0;
            findPeriodEnds(source);
            return true;
        }
        if (got == 0) {
            source.state = SourceState::EndOfInput;
            return false;
        }
        if (errno != EINTR) {
            source.readError = errno;
            source.state = SourceState::ReadFailed;
            return false;
        }
    }
}

} // namespace

PeriodScanner fastestPeriodScanner() {
#if defined(__SSE2__)
    return PeriodScanner::Sse2;
#else
    return PeriodScanner::SampleLoop;
#endif
}

void startSampleSource(SampleSource& source, int fd, const RunSettings& settings) {
    source.fd = fd;
    source.index = 0;
    source.count = 0;
    source.chunkStart = 0;
    source.flipMask = settings.inverse ? 0x00 : 0xFF;
    source.flipAdd = settings.inverse ? 0 : 1;
    source.upperLevel = 128 + settings.trigamp;
    source.lowerLevel = 128 - settings.trigamp;
    source.trigbit = settings.trigbit;
    source.scanner = fastestPeriodScanner();
    source.state = SourceState::Reading;
    source.readError = 0;
    source.periodEndCount = 0;
    source.nextPeriodEnd = 0;
    source.upperReached = false; // the start counts as below the upper level
}

int readByteWithinChunk(SampleSource& source) {
    // A cell is a short start period, a bit period and, after a short one (a 1), one more period,
    // so a byte spans at most 24 periods. Inside the chunk a period is its span between two ends.
    if (source.periodEndCount - source.nextPeriodEnd < 24) return -1;
    const uint16_t* ends = source.periodEnds.data() + source.nextPeriodEnd;
    const int32_t trigbit = source.trigbit;
    auto start = static_cast<int32_t>(source.index);
    std::size_t used = 0;
    bool synchronised = true;
    int value = 0;
    for (int cell = 0; cell < 8; ++cell) {
        const int32_t startEnd = ends[used] + 1;
        const int32_t bitEnd = ends[used + 1] + 1;
        synchronised &= startEnd - start <= trigbit;
        const int bit = bitEnd - startEnd <= trigbit ? 1 : 0;
        value = value << 1 | bit;
        used += static_cast<std::size_t>(2 + bit);
        start = ends[used - 1] + 1;
    }
    if (!synchronised) return -1;
    source.nextPeriodEnd += used;
    source.index = static_cast<std::size_t>(start);
    return value;
}

int32_t measurePeriodAcrossChunks(SampleSource& source) {
    const int64_t start = samplePosition(source);
    while (source.nextPeriodEnd == source.periodEndCount) {
        source.index = source.count;
        if (!refill(source)) return -1;
    }
    source.index = source.periodEnds[source.nextPeriodEnd++] + std::size_t{1};
    return static_cast<int32_t>(std::min<int64_t>(samplePosition(source) - start, LONGEST_PERIOD));
}
