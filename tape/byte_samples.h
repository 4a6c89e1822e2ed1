// 8-bit unsigned samples, as 8-bit WAV files and raw recordings hold them: 128 is silence.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tape {

// A sample's value in [-1, 1), as libsndfile gives it.
inline float unsignedSampleValue(uint8_t sample) {
    return static_cast<float>(static_cast<int>(sample) - 128) * (1.0f / 128.0f);
}

// Averages the samples by three into averaged, sixteen out of every 48 samples, to the same
// floats as the average of their values; returns the samples taken, a multiple of 48. Takes none
// where the processor cannot do it fast (the caller averages the values then).
std::size_t averageBytesByThree(const uint8_t* samples, std::size_t count, float* averaged);

} // namespace tape
