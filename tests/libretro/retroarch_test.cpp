// Debian's RetroArch runs the core headless: every driver null, its folders and HOME inside the
// test's own, a fixed number of frames as fast as they go. Its last frame equals pelmo's after as
// many frames; with run-ahead and rewind on, the core's states are saved and restored every frame
// and nothing goes wrong in its log but the null audio driver's failure to start.
#include "child_process.h"
#include "png_image.h"
#include "scratch_folder.h"
#include "test_programs.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lines the null audio driver writes as errors: it cannot start, which is what it is for.
constexpr const char* HARMLESS_ERRORS[] = {"Failed to initialize audio driver",
                                           "failed_to_start_audio_driver"};

struct RetroArchRun {
    int exitCode = NO_EXIT;
    std::string log;
    PixelImage shot;
    std::string shotError;
};

class RetroArchTest : public testing::Test {
  protected:
    void SetUp() override {
        retroarch = findOnPath("retroarch");
        if (retroarch.empty())
            GTEST_SKIP() << "retroarch is not installed (scripts/debian-packages.txt has it)";
        for (const char* sub : {"cores", "info", "system", "states", "saves", "shots"})
            fs::create_directories(folder.path / sub);
        fs::copy_file(PELMO_CORE, folder.path / "cores" / "pelmo_libretro.so");
        fs::copy_file(PELMO_CORE_INFO, folder.path / "info" / "pelmo_libretro.info");
    }

    // Writes the config with the extra lines and runs RetroArch on the content (none when empty).
    RetroArchRun run(int frames, const std::string& content, const std::vector<std::string>& extraConfig) {
        const fs::path config = folder.path / "retroarch.cfg";
        std::ofstream out(config);
        const std::string base = folder.path.string();
        out << "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\n"
               "joypad_driver = \"null\"\nmenu_driver = \"rgui\"\nmidi_driver = \"null\"\n"
               "video_gpu_screenshot = \"false\"\nconfig_save_on_exit = \"false\"\npause_nonactive = "
               "\"false\"\n"
               "video_vsync = \"false\"\naudio_sync = \"false\"\nlibretro_log_level = \"0\"\n"
            << "system_directory = \"" << base << "/system\"\n"
            << "savestate_directory = \"" << base << "/states\"\n"
            << "savefile_directory = \"" << base << "/saves\"\n"
            << "screenshot_directory = \"" << base << "/shots\"\n"
            << "libretro_directory = \"" << base << "/cores\"\n"
            << "libretro_info_path = \"" << base << "/info\"\n";
        for (const std::string& line : extraConfig)
            out << line << "\n";
        out.close();
        const std::string shot = base + "/shot.png";
        std::vector<std::string> argv = {retroarch,
                                         "--config=" + config.string(),
                                         "-L",
                                         base + "/cores/pelmo_libretro.so",
                                         "--max-frames=" + std::to_string(frames),
                                         "--max-frames-ss",
                                         "--max-frames-ss-path=" + shot,
                                         "--verbose"};
        if (!content.empty()) argv.push_back(content);
        std::vector<std::string> environment = {"HOME=" + base,
                                                "XDG_CONFIG_HOME=", "DISPLAY=", "WAYLAND_DISPLAY="};
#ifdef RETROARCH_PRELOAD
        environment.push_back("LD_PRELOAD=" RETROARCH_PRELOAD);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
        const ChildResult child = runChild(argv, environment, base, 120);
        RetroArchRun result;
        result.exitCode = child.exitCode;
        result.log = child.output + child.errors;
        if (!readPng(shot, result.shot, result.shotError)) result.shot = {};
        return result;
    }

    // pelmo's last frame after as many frames with the arguments.
    PixelImage pelmoFrame(int frames, std::vector<std::string> arguments = {}) {
        const std::string shot = (folder.path / "pelmo.png").string();
        std::vector<std::string> argv = {PELMO_BINARY,           "--headless",   "--frames",
                                         std::to_string(frames), "--screenshot", shot};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const ChildResult child = runChild(
            argv, {"HOME=" + folder.path.string(), "XDG_DATA_HOME=", "XDG_DATA_DIRS=" + folder.path.string()},
            folder.path.string(), 60);
        PixelImage image;
        std::string error;
        EXPECT_EQ(child.exitCode, 0) << child.errors;
        EXPECT_TRUE(readPng(shot, image, error)) << error;
        return image;
    }

    std::string retroarch;
    ScratchFolder folder{"retroarch"};
};

// The log's error lines but the null audio driver's.
std::vector<std::string> unexpectedErrors(const std::string& log) {
    std::vector<std::string> errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("[ERROR]") == std::string::npos && line.find("[libretro ERROR]") == std::string::npos)
            continue;
        bool harmless = false;
        for (const char* text : HARMLESS_ERRORS)
            harmless = harmless || line.find(text) != std::string::npos;
        if (!harmless) errors.push_back(line);
    }
    return errors;
}

std::string firstDifference(const PixelImage& got, const PixelImage& wanted) {
    if (got.width != wanted.width || got.height != wanted.height)
        return std::to_string(got.width) + " x " + std::to_string(got.height) + ", wanted " +
               std::to_string(wanted.width) + " x " + std::to_string(wanted.height);
    for (std::size_t i = 0; i < got.pixels.size(); ++i) {
        if (got.pixels[i] != wanted.pixels[i])
            return "first difference at (" + std::to_string(i % got.width) + ", " +
                   std::to_string(i / got.width) + ")";
    }
    return "";
}

// Without content and with a program, which RetroArch hands over in memory.
TEST_F(RetroArchTest, RunsTheCoreHeadlessToPelmosFrame) {
    constexpr int FRAMES = 200;
    const std::string probe = (folder.path / "probe.vz").string();
    putFile(probe, probeProgram());
    for (const std::string& content : {std::string(), probe}) {
        SCOPED_TRACE(content.empty() ? "no content" : content);
        const RetroArchRun run = this->run(FRAMES, content, {});
        ASSERT_EQ(run.exitCode, 0) << run.log;
        EXPECT_EQ(unexpectedErrors(run.log), std::vector<std::string>{}) << run.log;
        ASSERT_TRUE(run.shotError.empty()) << run.shotError << "\n" << run.log;
        EXPECT_EQ(firstDifference(run.shot, pelmoFrame(FRAMES, content.empty() ? std::vector<std::string>{}
                                                                               : std::vector{content})),
                  "");
    }
}

// Run-ahead saves and restores a state every frame, rewind saves one every frame: the frames
// stay those of a plain run, and the core says how many states went each way.
TEST_F(RetroArchTest, RunAheadAndRewindUseTheCoresStates) {
    constexpr int FRAMES = 200;
    const std::string probe = (folder.path / "probe.vz").string();
    putFile(probe, probeProgram());
    const RetroArchRun run = this->run(FRAMES, probe,
                                       {"run_ahead_enabled = \"true\"", "run_ahead_frames = \"1\"",
                                        "run_ahead_secondary_instance = \"false\"",
                                        "rewind_enable = \"true\"", "rewind_granularity = \"1\""});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(unexpectedErrors(run.log), std::vector<std::string>{}) << run.log;
    EXPECT_NE(run.log.find("Initializing rewind buffer"), std::string::npos) << run.log;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(run.log, counts, std::regex("([0-9]+) states saved and ([0-9]+) restored")))
        << run.log;
    // Run-ahead saves and restores one each frame, rewind saves one more.
    EXPECT_GE(std::stoi(counts[1]), 2 * FRAMES) << counts[0];
    EXPECT_GE(std::stoi(counts[2]), FRAMES) << counts[0];
    ASSERT_TRUE(run.shotError.empty()) << run.shotError << "\n" << run.log;
    // The last frame shown is run-ahead's, one ahead of the machine's.
    EXPECT_EQ(firstDifference(run.shot, pelmoFrame(FRAMES + 1, {probe})), "");
}

} // namespace
