// Frame pacing: after a frame has been emulated and composed, wait on a clock until the frame's
// 1/50 s slot has ended, then start the next slot from the reading that ended the wait. Resting,
// the wait sleeps until shortly before the deadline and spins only the last stretch, so that the
// processor is free between frames while the deadline is still met to the clock's reading;
// spinning (--pacing spin, or a clock that cannot sleep) reads the clock the whole time. Time lost
// in a slow frame is never made up, so the emulation never runs faster than 50 frames per second.
#pragma once

#include "machine/machine_clock.h"

#include <cstdint>

// The clocks pacing can run on. A counter with a known frequency is preferred; without one
// (frequency 0) the millisecond clock is used, whose frame is exactly 20 ticks.
struct PacingClock {
    int64_t (*counterFrequency)(); // ticks per second, 0 when there is no counter
    int64_t (*readCounter)();
    uint32_t (*readMilliseconds)();              // wraps after 2^32 ms
    void (*sleepTicks)(int64_t ticks) = nullptr; // sleeps about that many counter ticks; nullptr: cannot
};

// How long before the deadline a resting wait wakes to spin: a sleep overshoots by tens of
// microseconds on an idle system and by more on a busy one.
constexpr int64_t REST_MARGIN_MICROSECONDS = 250;

struct PacingState {
    bool usePerformanceCounter = false;
    uint32_t ticksPerFrame = 20;
    int64_t nextDeadline = 0;
    int64_t latestReading = 0;    // updated only inside the wait
    bool rest = true;             // sleep before the spin when the clock can
    int64_t restMargin = 0;       // REST_MARGIN_MICROSECONDS in counter ticks
    uint32_t fullSpeedTicks = 20; // ticksPerFrame at 100 %
};

void initPacing(PacingState& pacing, const PacingClock& clock);
void waitForFrameSlot(PacingState& pacing, const PacingClock& clock);
// Frames at percent of the machine's own speed (100, 200, 400): the slot is that much shorter.
void setPacingSpeed(PacingState& pacing, int percent);

// std::chrono::steady_clock as a counter of nanoseconds.
const PacingClock& steadyPacingClock();
