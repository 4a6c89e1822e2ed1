#include "host/pacing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// More reads than any wait of these tests needs (the longest spins 15000 times): a wait that
// never ends fails at once, with the reason, instead of hanging until the test's time limit.
constexpr int READ_BUDGET = 1'000'000;

// A clock that moves on by stepPerRead ticks each time it is read, as time passes while the
// wait spins, and by whatever a test adds for the emulation of a frame.
struct FakeClock {
    int64_t frequency = 0;
    int64_t now = 0;
    int64_t stepPerRead = 1;
    int reads = 0;
    int totalReads = 0; // since startPacing, against READ_BUDGET
};

FakeClock fake;

int64_t fakeFrequency() {
    return fake.frequency;
}
int64_t fakeCounter() {
    ++fake.reads;
    if (++fake.totalReads > READ_BUDGET)
        throw std::runtime_error("the wait read the clock more than READ_BUDGET times: it never ends");
    int64_t reading = fake.now;
    fake.now += fake.stepPerRead;
    return reading;
}
uint32_t fakeMilliseconds() {
    return static_cast<uint32_t>(fakeCounter());
}

const PacingClock FAKE_CLOCK = {fakeFrequency, fakeCounter, fakeMilliseconds};

PacingState startPacing(int64_t frequency, int64_t startTime) {
    fake = FakeClock{};
    fake.frequency = frequency;
    fake.now = startTime;
    PacingState pacing;
    initPacing(pacing, FAKE_CLOCK);
    return pacing;
}

TEST(Pacing, FrameLengthIsTheWholePartOfAFiftiethOfTheFrequency) {
    struct Case {
        int64_t frequency;
        bool counter;
        uint32_t ticksPerFrame;
    };
    const Case cases[] = {
        {1'000'000'000, true, 20'000'000},                            // steady_clock's nanoseconds
        {1'000'000, true, 20'000},         {1'000'049, true, 20'000}, // the remainder is lost in every frame
        {3'579'545, true, 71'590},         {0, false, 20},            // no counter: the millisecond clock
    };
    for (const Case& c : cases) {
        PacingState pacing = startPacing(c.frequency, 5000);
        EXPECT_EQ(pacing.usePerformanceCounter, c.counter) << "frequency " << c.frequency;
        EXPECT_EQ(pacing.ticksPerFrame, c.ticksPerFrame) << "frequency " << c.frequency;
        EXPECT_EQ(pacing.nextDeadline, 5000) << "frequency " << c.frequency;
        EXPECT_EQ(pacing.latestReading, 0) << "frequency " << c.frequency;
    }
}

TEST(Pacing, FirstWaitEndsAtItsFirstReading) {
    PacingState pacing = startPacing(1'000'000, 1000);
    fake.now = 4000; // keyboard set-up and power-on ran after initPacing
    fake.reads = 0;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    EXPECT_EQ(fake.reads, 1);
    EXPECT_EQ(pacing.latestReading, 4000);
    EXPECT_EQ(pacing.nextDeadline, 24000);
}

TEST(Pacing, FastFrameSpinsUntilItsSlotEnds) {
    PacingState pacing = startPacing(1'000'000, 1);
    fake.now = 10;
    waitForFrameSlot(pacing, FAKE_CLOCK); // first slot ends 20 ms after 10
    ASSERT_EQ(pacing.nextDeadline, 20'010);
    fake.now += 5000; // a 5 ms frame
    fake.reads = 0;
    int64_t waitStarted = fake.now;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    EXPECT_EQ(pacing.latestReading, 20'010) << "the wait ends at the first reading at or past the deadline";
    EXPECT_EQ(fake.now - 1 - waitStarted, 14'999) << "about 15 ms of spinning";
    EXPECT_EQ(fake.reads, 15'000);
    EXPECT_EQ(pacing.nextDeadline, 40'010);
}

TEST(Pacing, SlowFramesAreNeverMadeUp) {
    PacingState pacing = startPacing(1'000'000, 1);
    fake.now = 100;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    int64_t firstFrameStart = fake.now;
    for (int frame = 0; frame < 10; ++frame) {
        fake.now += 30'000; // each frame takes 30 ms to emulate and compose
        fake.reads = 0;
        int64_t reading = fake.now;
        waitForFrameSlot(pacing, FAKE_CLOCK);
        EXPECT_EQ(fake.reads, 1) << "frame " << frame;
        EXPECT_EQ(pacing.nextDeadline, reading + 20'000)
            << "frame " << frame << ": the slot counts from the reading";
    }
    double seconds = static_cast<double>(fake.now - firstFrameStart) / 1e6;
    EXPECT_NEAR(10 / seconds, 33.3, 0.1) << "frames per second";
}

TEST(Pacing, MillisecondClockSlotsAreTwentyTicks) {
    PacingState pacing = startPacing(0, 700);
    fake.now = 705;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    EXPECT_EQ(pacing.nextDeadline, 725);
    fake.now += 2;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    EXPECT_EQ(pacing.latestReading, 725);
    EXPECT_EQ(pacing.nextDeadline, 745);
}

TEST(Pacing, MillisecondClockWrapEndsTheWait) {
    constexpr int64_t wrap = INT64_C(1) << 32;
    PacingState pacing = startPacing(0, wrap - 40);
    fake.now = wrap - 30;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    ASSERT_EQ(pacing.nextDeadline, wrap - 10) << "the deadline lies just before the wrap";
    fake.now = wrap - 12;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    ASSERT_EQ(pacing.latestReading, wrap - 10);
    ASSERT_EQ(pacing.nextDeadline, wrap + 10) << "this deadline is above every reading after the wrap";
    fake.now = wrap + 5; // reads as 5
    fake.reads = 0;
    waitForFrameSlot(pacing, FAKE_CLOCK);
    EXPECT_EQ(fake.reads, 1);
    EXPECT_EQ(pacing.latestReading, 5);
    EXPECT_EQ(pacing.nextDeadline, 25);
}

// The same clock, able to sleep: a sleep moves it on by what was asked plus an overshoot.
int64_t sleepOvershoot = 0;
std::vector<int64_t> sleeps;
void fakeSleep(int64_t ticks) {
    sleeps.push_back(ticks);
    fake.now += ticks + sleepOvershoot;
}
const PacingClock RESTING_CLOCK = {fakeFrequency, fakeCounter, fakeMilliseconds, fakeSleep};

// Resting, the wait sleeps until REST_MARGIN_MICROSECONDS before the deadline and spins the
// rest; the deadlines are those of the spinning wait, whatever the sleep did.
TEST(Pacing, RestingWaitSleepsUntilShortlyBeforeTheDeadline) {
    struct Case {
        const char* name;
        bool rest;
        int64_t frameTicks, overshoot;
        std::vector<int64_t> wantedSleeps;
        int64_t wantedReading;
    };
    const Case cases[] = {
        {"a 5 ms frame (read at 5011) sleeps 14.749 ms", true, 5000, 0, {14'749}, 40'010},
        {"a sleep that wakes late ends the wait at once", true, 5000, 1000, {14'749}, 40'010 + 751},
        {"less than the margin left: spin only", true, 19'800, 0, {}, 40'010},
        {"--pacing spin never sleeps", false, 5000, 0, {}, 40'010},
    };
    for (const Case& c : cases) {
        PacingState pacing = startPacing(1'000'000, 1);
        pacing.rest = c.rest;
        fake.now = 10;
        waitForFrameSlot(pacing, RESTING_CLOCK);
        ASSERT_EQ(pacing.nextDeadline, 20'010) << c.name;
        sleeps.clear();
        sleepOvershoot = c.overshoot;
        fake.now += c.frameTicks;
        waitForFrameSlot(pacing, RESTING_CLOCK);
        EXPECT_EQ(sleeps, c.wantedSleeps) << c.name;
        EXPECT_EQ(pacing.latestReading, c.wantedReading - 20'000) << c.name;
        EXPECT_EQ(pacing.nextDeadline, c.wantedReading) << c.name;
    }
}

TEST(Pacing, SpeedShortensTheSlot) {
    PacingState pacing = startPacing(1'000'000, 1);
    for (auto [percent, ticks] : {std::pair{200, 10'000u}, {400, 5'000u}, {100, 20'000u}}) {
        setPacingSpeed(pacing, percent);
        EXPECT_EQ(pacing.ticksPerFrame, ticks) << percent << " %";
    }
}

TEST(Pacing, SteadyClockIsACounter) {
    const PacingClock& clock = steadyPacingClock();
    EXPECT_GE(clock.counterFrequency(), 1000);
    int64_t first = clock.readCounter();
    EXPECT_LE(first, clock.readCounter());
    ASSERT_NE(clock.sleepTicks, nullptr) << "the window's pacing can rest";
}

} // namespace
