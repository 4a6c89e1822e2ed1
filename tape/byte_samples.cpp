#include "tape/byte_samples.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PELMO_BYTE_SHUFFLES 1
#endif

namespace tape {

#if defined(PELMO_BYTE_SHUFFLES)

namespace {

// Byte shuffles that gather, for eight averages from 24 samples (the first 16 in one vector, the
// last 8 in another), the first two samples of each triple as a pair of bytes and the third as a
// 16-bit number; -128 leaves a byte zero.
struct TripleShuffles {
    std::array<int8_t, 16> pairsFirst, pairsSecond, thirdFirst, thirdSecond;
};

constexpr TripleShuffles tripleShuffles() {
    TripleShuffles s{};
    for (int j = 0; j < 8; ++j) {
        for (int k = 0; k < 2; ++k) {
            const int sample = 3 * j + k;
            s.pairsFirst[2 * j + k] = static_cast<int8_t>(sample < 16 ? sample : -128);
            s.pairsSecond[2 * j + k] = static_cast<int8_t>(sample >= 16 ? sample - 16 : -128);
        }
        const int third = 3 * j + 2;
        s.thirdFirst[2 * j] = static_cast<int8_t>(third < 16 ? third : -128);
        s.thirdSecond[2 * j] = static_cast<int8_t>(third >= 16 ? third - 16 : -128);
        s.thirdFirst[2 * j + 1] = s.thirdSecond[2 * j + 1] = -128;
    }
    return s;
}

constexpr TripleShuffles SHUFFLES = tripleShuffles();

__m128i loadShuffle(const std::array<int8_t, 16>& bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data()));
}

// The three samples of a triple are added as integers, exactly, and converted once. The float
// average of their values, ((b0 - 128) + (b1 - 128) + (b2 - 128)) / 128 * (1/3), is the same
// number: (sum - 384) * (1/3) / 128 differs from it by a power of two, which rounds alike.
__attribute__((target("ssse3"))) std::size_t averageWithShuffles(const uint8_t* samples, std::size_t count,
                                                                 float* averaged) {
    const __m128i pairsFirst = loadShuffle(SHUFFLES.pairsFirst),
                  pairsSecond = loadShuffle(SHUFFLES.pairsSecond),
                  thirdFirst = loadShuffle(SHUFFLES.thirdFirst),
                  thirdSecond = loadShuffle(SHUFFLES.thirdSecond);
    const __m128i ones = _mm_set1_epi8(1), zero = _mm_setzero_si128();
    const __m128 silence = _mm_set1_ps(384.0f), scale = _mm_set1_ps(1.0f / 3 * (1.0f / 128));
    std::size_t i = 0;
    for (; i + 48 <= count; i += 48, averaged += 16) {
        for (std::size_t half = 0; half < 2; ++half) {
            const uint8_t* const from = samples + i + 24 * half;
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 16));
            const __m128i pairs =
                _mm_or_si128(_mm_shuffle_epi8(first, pairsFirst), _mm_shuffle_epi8(second, pairsSecond));
            const __m128i thirds =
                _mm_or_si128(_mm_shuffle_epi8(first, thirdFirst), _mm_shuffle_epi8(second, thirdSecond));
            const __m128i sums = _mm_add_epi16(_mm_maddubs_epi16(pairs, ones), thirds);
            const __m128 low = _mm_cvtepi32_ps(_mm_unpacklo_epi16(sums, zero));
            const __m128 high = _mm_cvtepi32_ps(_mm_unpackhi_epi16(sums, zero));
            _mm_storeu_ps(averaged + 8 * half, _mm_mul_ps(_mm_sub_ps(low, silence), scale));
            _mm_storeu_ps(averaged + 8 * half + 4, _mm_mul_ps(_mm_sub_ps(high, silence), scale));
        }
    }
    return i;
}

} // namespace

std::size_t averageBytesByThree(const uint8_t* samples, std::size_t count, float* averaged) {
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles ? averageWithShuffles(samples, count, averaged) : 0;
}

#else

std::size_t averageBytesByThree(const uint8_t*, std::size_t, float*) {
    return 0;
}

#endif

} // namespace tape
