// A tone recorded from the private PulseAudio's null sink (parec's raw 16-bit samples), shared by
// the sound server test and its measurement in bench/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The samples, and the tone within them: from the first loud sample to just after the last one
// (onset == end when nothing loud was recorded).
struct RecordedTone {
    std::vector<int16_t> samples;
    std::size_t onset = 0, end = 0;
};

RecordedTone readRecordedTone(const std::string& path);
