// pelmo --headless as a script uses it: the binary started as a child process, its exit code,
// its messages and the screenshot it writes, compared with golden images.
#include "child_process.h"
#include "fixture_files.h"
#include "golden_image.h"
#include "key_rows_text.h"
#include "png_image.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class HeadlessTest : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("headless");
        ASSERT_FALSE(scratch.empty());
        ASSERT_TRUE(writeBytes(scratch + "/keys.vz", keyMatrixProgram()));
        ASSERT_TRUE(writeBytes(scratch + "/chart.rom", codeChartRom()));
        ASSERT_TRUE(writeBytes(scratch + "/pattern.fnt", patternFont()));
        // 10 PRINT 2+2, and the end marker.
        ASSERT_TRUE(writeBytes(scratch + "/basic.vz",
                               vzFile(0xF0, 0x7AE9, {0xF3, 0x7A, 10, 0, 0xB2, '2', 0xCD, '2', 0, 0, 0})));
        // A FIFO nobody writes to: opening it for reading would wait for ever.
        ASSERT_EQ(mkfifo((scratch + "/pipe").c_str(), 0600), 0);
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // Runs pelmo in the scratch folder, where there is no vzrom.v20 or vz200.fnt, and with data
    // folders that hold none either, whatever the user running the tests has installed.
    // environment is applied after that, so it can name a display or data folders.
    ChildResult pelmo(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
        arguments.insert(arguments.begin(), PELMO_BINARY);
        std::vector<std::string> settings = {"DISPLAY=",         "WAYLAND_DISPLAY=",
                                             "QT_QPA_PLATFORM=", "HOME=" + scratch,
                                             "XDG_DATA_HOME=",   "XDG_DATA_DIRS=" + scratch};
        for (const std::string& setting : environment)
            settings.push_back(setting);
        return runChild(arguments, settings, scratch);
    }

    std::string scratch;
};

struct GoldenCase {
    const char* name; // the golden image is golden/NAME.png
    std::vector<std::string> arguments;
    bool keyRows = false; // a picture of key states: golden/NAME.txt holds its eight row bytes
};

TEST_F(HeadlessTest, ScreenshotsMatchTheirGoldenImages) {
    const GoldenCase cases[] = {
        // The key-matrix program without keys: every row's six keys up.
        {"keys_none", {"--load-after", "2", "--frames", "20", "keys.vz"}, true},
        // V, Z, SHIFT with 1, RETURN: their matrix bits stay cleared in the picture.
        {"keys_typed", {"--load-after", "2", "--frames", "40", "--type", "VZ!\\n", "keys.vz"}, true},
        // A ROM and a font of the test's own: the codes 0-255 in text mode through the pattern font.
        {"code_chart", {"--rom", "chart.rom", "--font", "pattern.fnt", "--frames", "2"}},
        // A BASIC program under the open ROM runs in the open BASIC: PRINT 2+2, then READY.
        {"basic_run", {"--load-after", "2", "--frames", "5", "basic.vz"}},
    };
    for (const GoldenCase& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "--headless");
        arguments.insert(arguments.end(), {"--screenshot", std::string(c.name) + ".png"});
        ChildResult run = pelmo(arguments);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
        PixelImage shot;
        std::string error;
        ASSERT_TRUE(readPng(scratch + "/" + c.name + ".png", shot, error)) << c.name << ": " << error;
        ASSERT_EQ(shot.width, 320) << c.name;
        ASSERT_EQ(shot.height, 240) << c.name;
        EXPECT_TRUE(matchesGoldenImage(shot.pixels.data(), shot.width, shot.height,
                                       std::string(GOLDEN_DIR) + "/" + c.name + ".png", ACTUAL_DIR))
            << c.name;
        if (c.keyRows) {
            EXPECT_TRUE(matchesGoldenText(keyRowsText(shot), std::string(GOLDEN_DIR) + "/" + c.name + ".txt",
                                          ACTUAL_DIR));
        }
    }
}

TEST_F(HeadlessTest, MissingRomAndFontAreNamedAndReplaced) {
    ChildResult run = pelmo({"--headless", "--frames", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find(
                  "pelmo: vzrom.v20: No such file or directory; using Pelmo's built-in open ROM instead"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(
        run.errors.find("pelmo: vz200.fnt: No such file or directory; using Pelmo's built-in open character "
                        "set instead"),
        std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("pelmo: 1 frames from "), std::string::npos) << run.errors;

    ChildResult found = pelmo({"--headless", "--frames", "1", "--rom", "chart.rom", "--font", "pattern.fnt"});
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_EQ(found.errors.find("built-in"), std::string::npos) << found.errors;
    EXPECT_NE(found.errors.find("pelmo: chart.rom has 17 bytes, less than 16384; the rest reads as 255\n"),
              std::string::npos)
        << "the 17-byte ROM is used, and said to be short: " << found.errors;
    EXPECT_EQ(found.errors.find("pattern.fnt has"), std::string::npos)
        << "the font is whole: " << found.errors;
}

// Without --rom and --font the files are looked for in the working directory, then in the
// user's data folder, then in the system's; the first found is taken.
TEST_F(HeadlessTest, RomAndFontAreFoundInTheDataFolders) {
    const std::string home = scratch + "/home", system = scratch + "/system";
    std::filesystem::create_directories(home + "/.local/share/pelmo");
    std::filesystem::create_directories(system + "/pelmo");
    ASSERT_TRUE(writeBytes(home + "/.local/share/pelmo/vzrom.v20", codeChartRom()));
    ASSERT_TRUE(writeBytes(system + "/pelmo/vz200.fnt", patternFont()));
    // In the system folder too, but the user's copy comes first.
    ASSERT_TRUE(writeBytes(system + "/pelmo/vzrom.v20", keyMatrixProgram()));
    const std::vector<std::string> environment = {
        "HOME=" + home, "XDG_DATA_HOME=", "XDG_DATA_DIRS=/nonexistent:relative/dir:" + system};
    ChildResult run = pelmo({"--headless", "--frames", "2", "--screenshot", "found.png"}, environment);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("built-in"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(home + "/.local/share/pelmo/vzrom.v20 has 17 bytes"), std::string::npos)
        << run.errors;
    PixelImage shot;
    std::string error;
    ASSERT_TRUE(readPng(scratch + "/found.png", shot, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(shot.pixels.data(), shot.width, shot.height,
                                   std::string(GOLDEN_DIR) + "/code_chart.png", ACTUAL_DIR))
        << "the chart ROM and the pattern font were used";

    // A file in the working directory wins; a ROM named by --rom is the only one tried.
    ASSERT_TRUE(writeBytes(scratch + "/vzrom.v20", keyMatrixProgram()));
    ChildResult local = pelmo({"--headless", "--frames", "1"}, environment);
    EXPECT_NE(local.errors.find("pelmo: vzrom.v20 has "), std::string::npos) << local.errors;
    ChildResult named = pelmo({"--headless", "--frames", "1", "--rom", "absent.rom"}, environment);
    EXPECT_EQ(named.exitCode, 2) << "a ROM the user named is no guess to fall back from";
    EXPECT_EQ(named.errors, "pelmo: --rom absent.rom: No such file or directory\n");
}

TEST_F(HeadlessTest, ExitCodesAndMessages) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* output; // on stdout, or nullptr
        const char* errors; // on stderr, or nullptr
        std::vector<std::string> environment = {};
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: pelmo [OPTION]... [FILE.vz]", nullptr},
        {{"--version"},
         0,
         "\nMIT licence, for the code, the built-in open ROM and the built-in open character set: see "
         "LICENSE\n",
         nullptr},
        {{"--frames", "x"},
         2,
         nullptr,
         "pelmo: --frames: 'x' is not a whole number of at least 1\nTry 'pelmo --help' for more "
         "information.\n"},
        {{"--nonsense"}, 2, nullptr, "pelmo: unknown option '--nonsense'\n"},
        {{"--headless", "--frames", "3", "--load-after", "1", "missing.vz"},
         3,
         nullptr,
         "pelmo: missing.vz: "},
        {{"--headless", "--frames", "3", "--screenshot", "no/such/folder/shot.png"},
         4,
         nullptr,
         "pelmo: no/such/folder/shot.png: "},
        // The PNG fits in the stdio buffer, so a full disk shows only at the close.
        {{"--headless", "--frames", "3", "--screenshot", "/dev/full"},
         4,
         nullptr,
         "pelmo: /dev/full: No space left on device\n"},
        {{"--headless", "--frames", "3", "--screen-text", "/dev/full"},
         4,
         nullptr,
         "pelmo: /dev/full: No space left on device\n"},
        {{"--headless", "--frames", "3", "--load-after", "1", "pipe"},
         3,
         nullptr,
         "pelmo: pipe: not a regular file\n"},
        {{"--headless", "--frames", "3", "--load-after", "1", "--tape", "pipe"},
         5,
         nullptr,
         "pelmo: pipe: is not a regular file; --tape reads the recording twice"},
        {{"--headless", "--frames", "1", "--rom", "pipe"},
         2,
         nullptr,
         "pelmo: --rom pipe: not a regular file\n"},
        {{"--headless", "--frames", "1", "--font", "."}, 2, nullptr, "pelmo: --font .: is a directory\n"},
        {{"--headless", "--frames", "1", "--font", "absent.fnt"},
         2,
         nullptr,
         "pelmo: --font absent.fnt: No such file or directory\n"},
        {{"--headless", "--frames", "1", "--screenshot", "shot.gif2"},
         2,
         nullptr,
         "pelmo: --screenshot shot.gif2: no image format for that extension; .png, .jpg, .bmp and the like "
         "are written\n"},
        {{"--frames", "3"}, 255, nullptr, "pelmo: no display to open the window on"},
        {{"--frames", "3"}, 255, nullptr, "pelmo: the window cannot be opened", {"DISPLAY=:9999"}},
        {{"--frames", "3"},
         255,
         nullptr,
         "pelmo: the window cannot be opened",
         {"QT_QPA_PLATFORM=no-such-platform"}},
    };
    for (const Case& c : cases) {
        ChildResult run = pelmo(c.arguments, c.environment);
        std::string label;
        for (const std::string& argument : c.arguments)
            label += (label.empty() ? "" : " ") + argument;
        for (const std::string& setting : c.environment)
            label += " with " + setting;
        EXPECT_EQ(run.exitCode, c.exitCode) << label << "\n" << run.errors;
        if (c.output != nullptr) {
            EXPECT_NE(run.output.find(c.output), std::string::npos) << label << ": " << run.output;
        }
        if (c.errors != nullptr) {
            EXPECT_NE(run.errors.find(c.errors), std::string::npos) << label << ": " << run.errors;
        }
    }
}

// An output that is an input or another output is refused before anything is written: by
// name, through a symbolic link and through a hard link.
TEST_F(HeadlessTest, AnOutputNeverReplacesAnInputOrAnotherOutput) {
    ASSERT_EQ(symlink("keys.vz", (scratch + "/soft.wav").c_str()), 0);
    ASSERT_EQ(link((scratch + "/keys.vz").c_str(), (scratch + "/hard.png").c_str()), 0);
    ASSERT_TRUE(writeBytes(scratch + "/tape.wav", {'R', 'I', 'F', 'F'}));
    const std::string keys = readWholeFile(scratch + "/keys.vz");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"keys.vz", "--sound-out", "keys.vz"},
         "pelmo: --sound-out keys.vz is the same file as the program file; it would be overwritten\n"},
        {{"keys.vz", "--record", "soft.wav"},
         "pelmo: --record soft.wav is the same file as the program file; it would be overwritten\n"},
        {{"keys.vz", "--screenshot", "hard.png"},
         "pelmo: --screenshot hard.png is the same file as the program file; it would be overwritten\n"},
        {{"--tape", "tape.wav", "--record", "./tape.wav"},
         "pelmo: --record ./tape.wav is the same file as --tape; it would be overwritten\n"},
        {{"--joy-script", "tape.wav", "--sound-out", "tape.wav"},
         "pelmo: --sound-out tape.wav is the same file as --joy-script; it would be overwritten\n"},
        {{"--font", "pattern.fnt", "--sound-out", "pattern.fnt"},
         "pelmo: --sound-out pattern.fnt is the same file as --font; it would be overwritten\n"},
        {{"keys.vz", "--screen-text", "soft.wav"},
         "pelmo: --screen-text soft.wav is the same file as the program file; it would be overwritten\n"},
        {{"--record", "both.wav", "--sound-out", "both.wav"},
         "pelmo: --record both.wav is the same file as --sound-out; two outputs cannot share one file\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--headless", "--frames", "160"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ChildResult run = pelmo(arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.errors, c.message);
        EXPECT_EQ(readWholeFile(scratch + "/keys.vz"), keys) << c.message;
        EXPECT_EQ(readWholeFile(scratch + "/tape.wav"), "RIFF") << c.message;
        EXPECT_FALSE(std::filesystem::exists(scratch + "/both.wav")) << c.message;
    }
}

// A file written only at the end of a run that cannot be made where it is named ends the run
// before its first frame, with that file's status: no sound file is begun and no frame is counted.
// The probe truncates nothing and leaves no file behind.
TEST_F(HeadlessTest, EndOutputsAreCheckedBeforeTheFirstFrame) {
    std::filesystem::create_directory(scratch + "/folder.png");
    ASSERT_TRUE(writeBytes(scratch + "/old.vzs", {'o', 'l', 'd'}));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--state-out", "absent/out.vzs"}, 7, "pelmo: absent/out.vzs: No such file or directory\n"},
        {{"--state-out", "folder.png"}, 7, "pelmo: folder.png: is a directory\n"},
        {{"--screenshot", "absent/shot.png"}, 4, "pelmo: absent/shot.png: No such file or directory\n"},
        {{"--screenshot", "folder.png"}, 4, "pelmo: folder.png: is a directory\n"},
        {{"--screen-text", "absent/screen.txt"}, 4, "pelmo: absent/screen.txt: No such file or directory\n"},
        {{"--state-out", "made.vzs", "--screenshot", "absent/shot.png"},
         4,
         "pelmo: absent/shot.png: No such file or directory\n"},
        {{"--state-out", "old.vzs", "--screenshot", "absent/shot.png"},
         4,
         "pelmo: absent/shot.png: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--headless", "--frames", "50", "--sound-out", "sound.wav"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ChildResult run = pelmo(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << run.errors;
        EXPECT_EQ(run.errors, c.message);
        EXPECT_FALSE(std::filesystem::exists(scratch + "/sound.wav")) << c.message;
        EXPECT_FALSE(std::filesystem::exists(scratch + "/made.vzs")) << c.message;
        EXPECT_EQ(readWholeFile(scratch + "/old.vzs"), "old") << c.message;
    }
}

// The screenshot is written in the format its extension names; without one, as PNG.
TEST_F(HeadlessTest, TheScreenshotTakesTheFormatOfItsExtension) {
    struct Case {
        const char* name;
        std::string magic;
    };
    const Case cases[] = {{"shot.jpg", "\xFF\xD8\xFF"},
                          {"shot.JPEG", "\xFF\xD8\xFF"},
                          {"shot.bmp", "BM"},
                          {"shot", "\x89PNG"},
                          {"shot.png", "\x89PNG"}};
    for (const Case& c : cases) {
        ChildResult run = pelmo({"--headless", "--frames", "2", "--screenshot", c.name});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
        EXPECT_EQ(readWholeFile(scratch + "/" + c.name).substr(0, c.magic.size()), c.magic) << c.name;
    }
}

// The screen as text: the code chart ROM's screen, the codes 0-255 twice, each as it reads.
TEST_F(HeadlessTest, TheScreenTextIsTheScreenAsItReads) {
    ChildResult run = pelmo({"--headless", "--frames", "3", "--rom", "chart.rom", "--font", "pattern.fnt",
                             "--screen-text", "screen.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string quadrants = " \u2597\u2596\u2584\u259D\u2590\u259E\u259F\u2598\u259A\u258C\u2599\u2580"
                                  "\u259C\u259B\u2588";
    const std::string chart = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]\u2191\u2190\n"
                              " !\"#$%&'()*+,-./0123456789:;<=>?\n"
                              "@abcdefghijklmnopqrstuvwxyz[\\]\u2191\u2190\n"
                              " !\"#$%&'()*+,-./0123456789:;<=>?\n" +
                              quadrants + quadrants + "\n" + quadrants + quadrants + "\n" + quadrants +
                              quadrants + "\n" + quadrants + quadrants + "\n";
    EXPECT_EQ(readWholeFile(scratch + "/screen.txt"), chart + chart);
}

// An odd program file loads, with a line for what is odd; a BASIC program under the open ROM
// runs in the open BASIC without a word.
TEST_F(HeadlessTest, ProgramFileWarnings) {
    std::vector<uint8_t> data = vzFile(0x41, 0x3000, {1, 2});
    ASSERT_TRUE(writeBytes(scratch + "/data.vz", data));
    ChildResult odd = pelmo({"--headless", "--frames", "3", "--load-after", "1", "data.vz"});
    EXPECT_EQ(odd.exitCode, 0) << odd.errors;
    EXPECT_NE(odd.errors.find(
                  "pelmo: data.vz: the type 0x41 is neither BASIC (0xF0) nor machine code (0xF1); the "
                  "body is data only\npelmo: data.vz: the body at 0x3000-0x3001 lands in the system ROM "
                  "at 0x0000-0x3FFF\n"),
              std::string::npos)
        << odd.errors;
    ChildResult basic = pelmo({"--headless", "--frames", "3", "--load-after", "1", "basic.vz"});
    EXPECT_EQ(basic.exitCode, 0) << basic.errors;
    EXPECT_EQ(basic.errors.find("basic.vz:"), std::string::npos) << basic.errors;
    ChildResult plain = pelmo({"--headless", "--frames", "3", "--load-after", "1", "keys.vz"});
    EXPECT_EQ(plain.errors.find("keys.vz:"), std::string::npos) << plain.errors;
}

TEST_F(HeadlessTest, ProgramLoadsOnlyOnceTheMachineHasBooted) {
    // Loaded after 30 frames of 40, the program has drawn its picture by the end; a run that
    // would end before the load is refused.
    ChildResult loaded =
        pelmo({"--headless", "--frames", "40", "--load-after", "30", "--screenshot", "a.png", "keys.vz"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.errors;
    PixelImage a, golden;
    std::string error;
    ASSERT_TRUE(readPng(scratch + "/a.png", a, error)) << error;
    ASSERT_TRUE(readPng(std::string(GOLDEN_DIR) + "/keys_none.png", golden, error)) << error;
    EXPECT_EQ(a.pixels, golden.pixels) << "the program ran from frame 30 on";

    ChildResult early = pelmo({"--headless", "--frames", "30", "--load-after", "30", "keys.vz"});
    EXPECT_EQ(early.exitCode, 2) << early.errors;
}

} // namespace
