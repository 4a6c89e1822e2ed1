// The WAV writer's limit: a WAV counts its sizes in 32 bits, so a recording stops whole at the
// limit instead of passing it with a header that lies. The limit is lowered here, since the
// real one is 4 GiB.
#include "host/wav_writer.h"

#include "child_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

namespace {

TEST(WavWriter, StopsWholeAtTheSizeLimit) {
    const std::string scratch = makeScratchDirectory("wav-limit");
    ASSERT_FALSE(scratch.empty());
    const std::string path = scratch + "/limit.wav";
    WavWriter writer;
    ASSERT_TRUE(openWav8(writer, path, 22050)) << writer.error;
    writer.dataLimit = 1000;
    const std::vector<uint8_t> samples(600, 200);
    EXPECT_TRUE(writeWav(writer, samples.data(), 600));
    EXPECT_FALSE(writeWav(writer, samples.data(), 600)) << "the second block would pass the limit";
    EXPECT_TRUE(writer.full);
    EXPECT_EQ(writer.error, path +
                                ": the file has reached 4 GiB, the most a WAV file can hold; the recording "
                                "ends here");
    EXPECT_FALSE(closeWav(writer)) << "the run is told that the recording was cut";

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << "the full file is kept";
    EXPECT_EQ(info.frames, 600) << "the header counts what was written";
    sf_close(file);
    std::filesystem::remove_all(scratch);
}

} // namespace
