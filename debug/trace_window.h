// Which instructions a trace writes: those of a range of frames, or the first N, or both limits.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

struct TraceWindow {
    uint64_t firstFrame = 0, lastFrame = std::numeric_limits<uint64_t>::max(); // both included
    uint64_t count = std::numeric_limits<uint64_t>::max();                     // lines at most

    // Whether the instruction starting in `frame` is written, when `written` lines already are.
    bool includes(uint64_t frame, uint64_t written) const {
        return written < count && frame >= firstFrame && frame <= lastFrame;
    }
    // Nothing more can be written: the count is reached or the frames are past.
    bool finished(uint64_t frame, uint64_t written) const { return written >= count || frame > lastFrame; }
};

// "A-B" in decimal frame numbers (A <= B), or a single frame "A". The message says what is wrong.
bool parseTraceFrames(std::string_view text, TraceWindow& window, std::string& error);
// A decimal count of at least 1.
bool parseTraceCount(std::string_view text, TraceWindow& window, std::string& error);
