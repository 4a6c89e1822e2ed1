// The cassette as the open BASIC drives it: levels named by their time in its slice come out as
// the frame's cassette samples at those times, and the input is read at the time named.
#include "machine_fixture.h"

#include "machine/basic_cassette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> recorded;

TEST(BasicCassette, TheOutputChangesAtTheTimesNamed) {
    powerOnForTest();
    recorded.clear();
    machine.host.cassetteSamples = [](void*, const uint8_t* samples, int32_t count) {
        recorded.insert(recorded.end(), samples, samples + count);
    };
    machine.outputLatch = LATCH_GRAPHICS;
    beginMachineFrame(machine, false);
    // From 3248 T-states (20 samples) into the frame: high for 20 samples, then low.
    basicCassetteOut(machine, true, 3000, 248);
    basicCassetteOut(machine, false, 3000, 248 + 3248);
    endMachineFrame(machine);
    ASSERT_EQ(recorded.size(), 441u - 20u) << "from the sample of the first write on";
    // A sample is the level averaged over its span: the edges fall just inside samples 0 and 20.
    EXPECT_GE(recorded[0], 240);
    EXPECT_EQ(recorded[1], 248);
    EXPECT_EQ(recorded[19], 248);
    EXPECT_LE(recorded[20], 16);
    EXPECT_EQ(recorded[21], 8);
    EXPECT_EQ(recorded.back(), 8);
    EXPECT_EQ(machine.outputLatch, LATCH_GRAPHICS) << "the other latch bits stay";
    machine.host = MachineHost{};
}

TEST(BasicCassette, TheInputIsReadAtTheTimeNamed) {
    powerOnForTest();
    EXPECT_FALSE(basicCassetteIn(machine, 0, 0)) << "no tape";
    CassettePlayer player;
    player.sampleRate = 22050;
    player.levels = {0, 1, 1, 0};
    startCassette(player, machine.frameStartTime + 1000);
    machine.host.cassetteIn = &player;
    const bool wanted[] = {false, true, true, false, false};
    for (int sample = 0; sample < 5; ++sample)
        EXPECT_EQ(basicCassetteIn(machine, 900, 100 + sample * 3580000 / 22050 + 10), wanted[sample])
            << "sample " << sample;
    machine.host = MachineHost{};
}

} // namespace
