// Real VZ programs through vzwav, damaged like an old tape, and back through vztape: byte for
// byte, the magic aside (vztape writes "VZF0", the files in the archives carry several).
#include <gtest/gtest.h>

#include <cstdlib>

#include "sound_file.h"
#include "tape/byte_samples.h"
#include "tape/damage.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// The fixtures folder: VZ_FIXTURES when set, else the shared folder beside the checkout.
fs::path fixtureDir() {
    const char* given = std::getenv("VZ_FIXTURES");
    return given ? fs::path(given) : fs::path(FIXTURE_DIR);
}

// vzwav's 8-bit samples as floats around 0, damaged, and written as 16-bit stereo.
void damageRecording(const fs::path& from, const fs::path& to, const tape::TapeDamage& damage) {
    const std::vector<uint8_t> bytes = fileBytes(from);
    ASSERT_GT(bytes.size(), 44u);
    std::vector<float> samples;
    for (std::size_t i = 44; i < bytes.size(); ++i)
        samples.push_back(tape::unsignedSampleValue(bytes[i]));
    const tape::DamagedRecording damaged = tape::applyDamage(samples, 22050, damage);
    ASSERT_TRUE(writeSoundFile(to, damaged.samples, 22050, damaged.channels, "s16"));
}

TEST(VztapeFixtures, RealProgramsThroughADamagedTape) {
    const fs::path dir = fixtureDir();
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no real VZ files at " << dir << " (set VZ_FIXTURES to their folder)";
    tape::TapeDamage damage;
    damage.lowPassHz = 3000;
    damage.gain = 0.3;
    damage.offset = 0.1;
    damage.noise = 0.02;
    damage.clicksPerSecond = 2;
    damage.wobble = 0.02;
    damage.wobbleHz = 0.8;
    damage.inverted = true;
    damage.stereo = tape::TapeDamage::Stereo::OtherNoise;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".vz") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ScratchFolder scratch;
        fs::copy_file(entry.path(), scratch.path / "in.vz");
        ToolRun run = runTool(VZWAV_PATH, scratch.path, {"in.vz", "clean.wav"});
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        damageRecording(scratch.path / "clean.wav", scratch.path / "tape.wav", damage);
        run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out"});
        ASSERT_EQ(run.exitStatus, 0) << run.out << run.errors;
        std::vector<fs::path> written;
        for (const auto& file : fs::directory_iterator(scratch.path / "out"))
            written.push_back(file.path());
        ASSERT_EQ(written.size(), 1u) << run.out;
        std::vector<uint8_t> original = fileBytes(entry.path()), back = fileBytes(written[0]);
        ASSERT_EQ(back.size(), original.size());
        EXPECT_TRUE(std::equal(original.begin() + 4, original.end(), back.begin() + 4))
            << "the record differs";
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace
