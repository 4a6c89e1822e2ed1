// --tape's levels: 1 while the strongest channel is above its mean, 0 at the mean and below.
#include "host/tape_reader.h"

#include <gtest/gtest.h>

#include "scratch_folder.h"

namespace {

// The centre is the mean of the samples, not silence at 128. In the second case the distances from
// 128 are -28, -28, 32, 32, 2 and 2, which add up to 12; over six samples the mean is 2, exactly
// where 130 lies.
TEST(TapeReader, ASampleExactlyAtTheCentreIsLow) {
    ScratchFolder scratch("tape-reader");
    const struct {
        const char* name;
        std::vector<uint8_t> bytes; // raw 8-bit samples
        std::vector<uint8_t> levels;
    } cases[] = {
        {"centre 0, the last sample on it", {1, 255, 128}, {0, 1, 0}},
        {"centre 2/128 off silence, two samples on it", {100, 100, 160, 160, 130, 130}, {0, 0, 1, 1, 0, 0}},
        {"every sample on the centre", {128, 128, 128}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::string path = (scratch.path / "tape.pcm").string();
        putFile(path, c.bytes);
        TapeLevels tape;
        std::string error;
        ASSERT_TRUE(openTape(path, 22050, tape, error)) << error;
        const CassetteSource source = tapeSource(tape);
        // The five spare places let a read that gives too many levels show itself: the vector is
        // then cut to the count returned, so a wrong count fails the comparison too.
        std::vector<uint8_t> levels(c.bytes.size() + 5);
        levels.resize(source.read(source.context, levels.data(), levels.size()));
        EXPECT_EQ(levels, c.levels) << c.name;
        ASSERT_TRUE(source.rewind(source.context));
        std::vector<uint8_t> again(c.bytes.size());
        again.resize(source.read(source.context, again.data(), again.size()));
        EXPECT_EQ(again, c.levels) << c.name << ", read again from the start";
        closeTape(tape);
    }
}

} // namespace
