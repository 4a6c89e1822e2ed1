/*
 * Loads raw 16-bit samples from a file and finds the tone in them by skipping quiet samples from
 * both ends.
 */
#include "recorded_tone.h"

#include "scratch_folder.h"

#include <cstdlib>
#include <cstring>

RecordedTone readRecordedTone(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    RecordedTone tone;
    // The division drops an odd last byte, so the copy below stays within both buffers.
    tone.samples.resize(bytes.size() / 2);
    std::memcpy(tone.samples.data(), bytes.data(), tone.samples.size() * 2);
    auto loud = [](int16_t v) { return std::abs(v) > 1000; };
    tone.end = tone.samples.size();
    while (tone.onset < tone.samples.size() && !loud(tone.samples[tone.onset]))
        ++tone.onset;
    // Stopping at onset gives an empty range when nothing is loud.
    while (tone.end > tone.onset && !loud(tone.samples[tone.end - 1]))
        --tone.end;
    return tone;
}
