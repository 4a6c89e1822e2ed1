/*
 * Supplies the steady clock as a PacingClock and runs the frame wait on whichever clock the caller
 * passes. initPacing chooses counter or milliseconds and sets the slot length, so it comes before
 * setPacingSpeed and waitForFrameSlot, and each wait needs the same clock. Deadlines and readings
 * live in PacingState, in ticks of the chosen clock.
 */
#include "host/pacing.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

int64_t steadyFrequency() {
    using Period = std::chrono::steady_clock::period;
    return Period::den / Period::num;
}

int64_t steadyCounter() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

uint32_t steadyMilliseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void steadySleep(int64_t ticks) {
    std::this_thread::sleep_for(std::chrono::steady_clock::duration(ticks));
}

const PacingClock STEADY_CLOCK = {steadyFrequency, steadyCounter, steadyMilliseconds, steadySleep};

int64_t readPacingClock(const PacingState& pacing, const PacingClock& clock) {
    if (pacing.usePerformanceCounter) return clock.readCounter();
    return static_cast<int64_t>(clock.readMilliseconds());
}

} // namespace

const PacingClock& steadyPacingClock() {
    return STEADY_CLOCK;
}

// Expects a fresh PacingState: without a counter the default 20 ticks stand. A frequency of
// 1,000,000,000 gives 20,000,000 ticks per frame and a margin of 250,000.
void initPacing(PacingState& pacing, const PacingClock& clock) {
    int64_t frequency = clock.counterFrequency();
    if (frequency > 0) {
        pacing.usePerformanceCounter = true;
        pacing.ticksPerFrame = static_cast<uint32_t>(frequency / FRAMES_PER_SECOND);
        pacing.restMargin = frequency * REST_MARGIN_MICROSECONDS / 1'000'000;
        pacing.nextDeadline = clock.readCounter();
    } else {
        pacing.nextDeadline = static_cast<int64_t>(clock.readMilliseconds());
    }
    pacing.fullSpeedTicks = pacing.ticksPerFrame;
}

void setPacingSpeed(PacingState& pacing, int percent) {
    // Computed from fullSpeedTicks, so repeated changes do not compound: 20,000,000 ticks become
    // 10,000,000 at 200. A percent below 1 counts as 1, which avoids dividing by zero.
    pacing.ticksPerFrame = static_cast<uint32_t>(int64_t{pacing.fullSpeedTicks} * 100 / std::max(percent, 1));
}

void waitForFrameSlot(PacingState& pacing, const PacingClock& clock) {
    if (pacing.rest && pacing.usePerformanceCounter && clock.sleepTicks != nullptr) {
        pacing.latestReading = clock.readCounter();
        const int64_t remaining = pacing.nextDeadline - pacing.latestReading;
        // With 5,000,000 ticks left and a margin of 250,000 it sleeps 4,750,000; the loop below
        // spins out the rest.
        if (remaining > pacing.restMargin) clock.sleepTicks(remaining - pacing.restMargin);
    }
    while (pacing.latestReading < pacing.nextDeadline) {
        int64_t previous = pacing.latestReading;
        pacing.latestReading = readPacingClock(pacing, clock);
        // The millisecond clock restarts at 0 after 2^32 ms; a deadline set before the wrap lies
        // above every later reading, so a reading below the previous one ends the wait.
        if (!pacing.usePerformanceCounter && pacing.latestReading < previous) break;
    }
    pacing.nextDeadline = pacing.latestReading + pacing.ticksPerFrame;
}
