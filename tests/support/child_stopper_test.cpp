// A child that a test starts is stopped when an assertion ends the test early, and one that has
// ended is left as it is.
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

RunningChild sleeper;
pid_t sleeperPid = -1;

// Starts a child that would run for a long while, guards it, then fails an assertion.
void startThenFail() {
    sleeper = startChild({"/bin/sleep", "600"}, {}, {});
    sleeperPid = sleeper.pid;
    const ChildStopper stopSleeper{sleeper};
    ASSERT_TRUE(false) << "an assertion that ends the test here";
}

TEST(ChildStopper, AFailedAssertionStopsTheChild) {
    EXPECT_FATAL_FAILURE(startThenFail(), "an assertion that ends the test here");
    ASSERT_GT(sleeperPid, 0);
    EXPECT_EQ(sleeper.pid, -1) << "the child was waited for";
    EXPECT_EQ(kill(sleeperPid, 0), -1) << "the child is gone";
    EXPECT_EQ(errno, ESRCH);
}

TEST(ChildStopper, AChildThatEndedIsLeftAlone) {
    RunningChild done = startChild({"/bin/true"}, {}, {});
    {
        const ChildStopper stopDone{done};
        EXPECT_EQ(waitForChild(done, 30), 0);
    }
    EXPECT_EQ(done.pid, -1);
    EXPECT_EQ(waitForChild(done, 0), NO_EXIT) << "nothing left to wait for";
}

// waitUntil asks again until the answer comes, and gives up at its time.
TEST(ChildStopper, WaitUntilAsksUntilTrue) {
    int asked = 0;
    EXPECT_TRUE(waitUntil([&] { return ++asked == 3; }, 30));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(waitUntil([] { return false; }, 0));
}

} // namespace
