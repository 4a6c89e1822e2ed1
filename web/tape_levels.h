// A recording as the cassette input hears it, from samples the page has decoded: the louder
// channel carries the signal, its mean is its centre (so a recording with a DC offset still
// crosses it), and the input is 1 while the signal is above the centre. The same rule as the
// desktop's --tape reader, over samples scaled to -1..1 as that reader's library scales them.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> tapeLevelsOf(const float* interleaved, int64_t frames, int32_t channels);
