// Frame pacing: after a frame has been emulated and composed, spin on a clock until the frame's
// 1/50 s slot has ended, then start the next slot from the reading that ended the wait. Time lost
// in a slow frame is never made up, so the emulation never runs faster than 50 frames per second.
#pragma once

#include "machine/machine_clock.h"

#include <cstdint>

// The clocks pacing can run on. A counter with a known frequency is preferred; without one
// (frequency 0) the millisecond clock is used, whose frame is exactly 20 ticks.
struct PacingClock {
    int64_t (*counterFrequency)(); // ticks per second, 0 when there is no counter
    int64_t (*readCounter)();
    uint32_t (*readMilliseconds)(); // wraps after 2^32 ms
};

struct PacingState {
    bool usePerformanceCounter = false;
    uint32_t ticksPerFrame = 20;
    int64_t nextDeadline = 0;
    int64_t latestReading = 0; // updated only inside the wait
};

void initPacing(PacingState& pacing, const PacingClock& clock);
void waitForFrameSlot(PacingState& pacing, const PacingClock& clock);

// std::chrono::steady_clock as a counter of nanoseconds.
const PacingClock& steadyPacingClock();
