#include "samples.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "terminal.h"

namespace {

void findPeriodEnds(SampleSource& source);

inline int sampleValue(const SampleSource& source, uint8_t stored) { return (stored ^ source.flipMask) + source.flipAdd; }

// Marks, for every byte of a fresh chunk, whether its sample reaches the upper level and whether it
// reaches the lower level, as two bit sets. A period is then found with two bit searches instead
// of a compare and branch per sample. With u = v ^ flipMask the sample is u + flipAdd, so
// "s >= level" is "u >= level - flipAdd".
void markLevels(SampleSource& source) {
    const int above = source.upperLevel - source.flipAdd;  // above 255: never reached
    const int below = source.lowerLevel - source.flipAdd;  // below 0: never reached
    const std::size_t count = source.count;
    const uint8_t* bytes = source.buffer.data();
    std::size_t words = (count + 63) / 64;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i flip = _mm_set1_epi8(static_cast<char>(source.flipMask));
    const __m128i aboveLimit = _mm_set1_epi8(static_cast<char>(std::clamp(above, 0, 255)));
    const __m128i belowLimit = _mm_set1_epi8(static_cast<char>(std::clamp(below, 0, 255)));
    const uint64_t aboveKeep = above > 255 ? 0 : ~uint64_t{0};
    const uint64_t belowKeep = below < 0 ? 0 : ~uint64_t{0};
    for (; i + 64 <= count; i += 64) {
        uint64_t up = 0, down = 0;
        for (int part = 0; part < 4; ++part) {
            __m128i u = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16 * part)), flip);
            uint64_t upBits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(u, aboveLimit), u)));
            uint64_t downBits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(u, belowLimit), u)));
            up |= upBits << (16 * part);
            down |= downBits << (16 * part);
        }
        source.aboveBits[i / 64] = up & aboveKeep;
        source.belowBits[i / 64] = down & belowKeep;
    }
#endif
    for (std::size_t w = i / 64; w < words; ++w) {
        uint64_t up = 0, down = 0;
        for (std::size_t k = 0; k < 64 && w * 64 + k < count; ++k) {
            int u = bytes[w * 64 + k] ^ source.flipMask;
            up |= static_cast<uint64_t>(u >= above) << k;
            down |= static_cast<uint64_t>(u <= below) << k;
        }
        source.aboveBits[w] = up;
        source.belowBits[w] = down;
    }
}

// Reads the next chunk. The stop signal is looked at here, once per chunk, which is often enough
// to stop promptly and costs nothing per sample.
bool refill(SampleSource& source) {
    if (source.state != SourceState::Reading) return false;
    for (;;) {
        if (stopSignal() != 0) {
            source.state = SourceState::Interrupted;
            return false;
        }
        ssize_t got = read(source.fd, source.buffer.data(), source.buffer.size());
        if (got > 0) {
            source.chunkStart += static_cast<int64_t>(source.count);
            source.count = static_cast<std::size_t>(got);
            source.index = 0;
            markLevels(source);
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

// Finds where the periods of a fresh chunk end. A period ends at the first sample at or below
// the lower level after one at or above the upper level, so with the marks of both levels in
// sequence, the ends are the lower marks whose preceding mark is an upper one. For each word that
// is the lower marks inside the "shadow" of an upper mark: the positions from just after it up to
// and including the next mark. Adding the shifted upper marks to the unmarked positions carries
// through exactly those runs, so the shadow is that sum XOR the unmarked positions. Whether the
// last mark of a word was an upper one carries into the next word, and the next chunk.
void findPeriodEnds(SampleSource& source) {
    const std::size_t words = (source.count + 63) / 64;
    std::size_t ends = 0;
    bool upper = source.upperReached;
    for (std::size_t w = 0; w < words; ++w) {
        const uint64_t above = source.aboveBits[w];
        const uint64_t below = source.belowBits[w];
        const uint64_t marks = above | below;
        const uint64_t unmarked = ~marks;
        const uint64_t sum = unmarked + (above << 1) + (upper ? 1 : 0);  // a carry out of the word is the state below
        uint64_t periodEnd = (sum ^ unmarked) & below;
        while (periodEnd != 0) {
            source.periodEnds[ends++] = static_cast<uint16_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(periodEnd)));
            periodEnd &= periodEnd - 1;
        }
        if (marks != 0) upper = ((above >> (63 - std::countl_zero(marks))) & 1) != 0;
    }
    source.upperReached = upper;
    source.periodEndCount = ends;
    source.nextPeriodEnd = 0;
}

}  // namespace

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
    source.state = SourceState::Reading;
    source.readError = 0;
    source.periodEndCount = 0;
    source.nextPeriodEnd = 0;
    source.upperReached = false;  // the start counts as below the upper level
}

int32_t measurePeriod(SampleSource& source) {
    const int64_t start = samplePosition(source);
    while (source.nextPeriodEnd == source.periodEndCount) {
        source.index = source.count;
        if (!refill(source)) return -1;
    }
    source.index = source.periodEnds[source.nextPeriodEnd++] + std::size_t{1};
    return static_cast<int32_t>(std::min<int64_t>(samplePosition(source) - start, LONGEST_PERIOD));
}
