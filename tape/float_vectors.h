// Four floats at a time, in whatever vector registers the target has (or none), for the loops
// over every sample.
#pragma once

#include <cstring>

namespace tape {

using Floats4 = float __attribute__((vector_size(16)));

inline Floats4 load4(const float* p) {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Floats4 v) {
    std::memcpy(p, &v, sizeof v);
}

} // namespace tape
