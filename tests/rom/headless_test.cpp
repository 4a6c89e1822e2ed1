// The open ROM as a user meets it: pelmo started headless in a folder without "vzrom.v20" and
// "vz200.fnt", typing HELP; its screenshot must be the picture the in-process test makes.
#include "golden_image.h"
#include "png_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(OpenRomHeadless, HelpTypedIntoAFreshPelmo) {
    const std::filesystem::path folder = std::filesystem::path(SCRATCH_DIR) / "headless_help";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path screenshot = folder / "help.png";
    const std::string command = "cd '" + folder.string() + "' && '" PELMO_BINARY "'" +
                                " --headless --frames 220 --type 'HELP\\n' --screenshot help.png 2> stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    PixelImage picture;
    std::string error;
    ASSERT_TRUE(readPng(screenshot.string(), picture, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(picture.pixels.data(), picture.width, picture.height,
                                   GOLDEN_DIR "/help.png", ACTUAL_DIR));
}

} // namespace
