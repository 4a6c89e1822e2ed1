// Saved states as a user drives them headless: --state-out at the end of one run and --state-in
// (or a .vzs as the program file) at the start of the next give together what one unbroken run
// gives, picture and sound; a bad state file ends the run with its reason and writes nothing.
#include "child_process.h"
#include "fixture_files.h"
#include "png_image.h"
#include "sound_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class StateRun : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("state");
        ASSERT_FALSE(scratch.empty());
        ASSERT_TRUE(writeBytes(scratch + "/chart.rom", codeChartRom()));
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // pelmo --headless in the scratch folder, with no ROM or font files to find there.
    ChildResult pelmo(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {PELMO_BINARY, "--headless"});
        return runChild(arguments, {"HOME=" + scratch, "XDG_DATA_HOME=", "XDG_DATA_DIRS=" + scratch},
                        scratch);
    }

    std::vector<uint32_t> picture(const std::string& name) {
        PixelImage image;
        std::string error;
        EXPECT_TRUE(readPng(scratch + "/" + name, image, error)) << error;
        return image.pixels;
    }

    std::vector<short> samples(const std::string& name) {
        Sound sound;
        std::string error;
        EXPECT_TRUE(readSound(scratch + "/" + name, sound, error)) << error;
        return sound.samples;
    }

    std::string file(const std::string& name) { return readWholeFile(scratch + "/" + name); }

    std::string scratch;
};

std::string fixture(const char* name) {
    return std::string(VZ_FIXTURE_DIR) + "/" + name;
}

// A real music demo, saved in the middle of its tune.
TEST_F(StateRun, ARunSplitAtAStateIsTheUnbrokenRun) {
    const std::string demo = fixture("variant_magic2020_tri_mad.vz");
    if (!std::filesystem::exists(demo)) GTEST_SKIP() << "no real VZ program files at " << VZ_FIXTURE_DIR;
    ChildResult whole = pelmo({"--frames", "400", "--load-after", "100", demo, "--sound-out", "whole.wav",
                               "--screenshot", "whole.png"});
    ASSERT_EQ(whole.exitCode, 0) << whole.errors;
    ChildResult first = pelmo({"--frames", "250", "--load-after", "100", demo, "--sound-out", "first.wav",
                               "--state-out", "at250.vzs"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // Both ways of starting from it: the option, and the state as the program file.
    for (const std::vector<std::string>& from :
         {std::vector<std::string>{"--state-in", "at250.vzs"}, std::vector<std::string>{"at250.vzs"}}) {
        std::vector<std::string> arguments = from;
        arguments.insert(arguments.end(),
                         {"--frames", "150", "--sound-out", "second.wav", "--screenshot", "second.png"});
        ChildResult second = pelmo(arguments);
        ASSERT_EQ(second.exitCode, 0) << second.errors;
        EXPECT_NE(second.errors.find("150 frames"), std::string::npos) << second.errors;
        EXPECT_EQ(picture("second.png"), picture("whole.png"));
        std::vector<short> joined = samples("first.wav");
        const std::vector<short> rest = samples("second.wav");
        joined.insert(joined.end(), rest.begin(), rest.end());
        const std::vector<short> unbroken = samples("whole.wav");
        EXPECT_EQ(joined.size(), unbroken.size());
        EXPECT_TRUE(joined == unbroken) << "the samples differ";
        EXPECT_TRUE(std::any_of(rest.begin(), rest.end(), [](short v) { return v != 0; }));
    }
}

TEST_F(StateRun, BadStateFilesEndTheRunWithTheirReason) {
    ChildResult save = pelmo({"--frames", "3", "--state-out", "good.vzs"});
    ASSERT_EQ(save.exitCode, 0) << save.errors;
    const std::string good = file("good.vzs");
    ASSERT_GT(good.size(), 40000u);
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    std::string flipped = good;
    flipped[30000] ^= 0x04;
    ASSERT_TRUE(writeBytes(scratch + "/cut.vzs", bytes(good.substr(0, good.size() / 2))));
    ASSERT_TRUE(writeBytes(scratch + "/flipped.vzs", bytes(flipped)));
    ASSERT_TRUE(writeBytes(scratch + "/huge.vzs", std::vector<uint8_t>(3 << 20, 0)));
    ASSERT_TRUE(writeBytes(scratch + "/program.vz", vzFile(0xF1, 0x8000, {0x18, 0xFE})));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--state-in", "cut.vzs"}, 3, "pelmo: cut.vzs: is damaged: the section 'MEM ' is cut short"},
        {{"flipped.vzs"}, 3, "pelmo: flipped.vzs: is damaged: its CRC-32 does not match"},
        {{"--state-in", "huge.vzs"},
         3,
         "pelmo: huge.vzs: more than 1048576 bytes, too large for a state file"},
        {{"--state-in", "program.vz"}, 3, "pelmo: program.vz: is not a Pelmo state file"},
        {{"--state-in", "absent.vzs"}, 3, "pelmo: absent.vzs: No such file or directory"},
        {{"--state-out", "absent/out.vzs"}, 6, "pelmo: absent/out.vzs: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--frames", "2", "--screenshot", "shot.png"});
        ChildResult run = pelmo(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0] << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // A state that does not load ends the run before its first frame.
        EXPECT_EQ(std::filesystem::exists(scratch + "/shot.png"), c.exitCode == 6) << c.arguments[0];
        std::filesystem::remove(scratch + "/shot.png");
    }
    EXPECT_EQ(file("good.vzs"), good);
}

TEST_F(StateRun, AStateOfAnotherRomLoadsWithAWarningNamingBoth) {
    ChildResult save = pelmo({"--rom", "chart.rom", "--frames", "2", "--state-out", "chart.vzs"});
    ASSERT_EQ(save.exitCode, 0) << save.errors;
    ChildResult load = pelmo({"--state-in", "chart.vzs", "--frames", "2"});
    EXPECT_EQ(load.exitCode, 0) << load.errors;
    EXPECT_NE(load.errors.find("pelmo: warning: the state was saved with ROM chart.rom (SHA-256 "),
              std::string::npos)
        << load.errors;
    EXPECT_NE(load.errors.find("running ROM Pelmo's built-in open ROM (SHA-256 "), std::string::npos)
        << load.errors;
    EXPECT_EQ(load.errors.find("saved with character set"), std::string::npos) << "the font is the same\n"
                                                                               << load.errors;
}

} // namespace
