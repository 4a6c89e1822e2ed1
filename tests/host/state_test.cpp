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

// Each test gets its own scratch folder and runs the pelmo program in it as a child process, so
// what is judged is what a user can see: the exit code, the error text and the files written. The
// helpers take names relative to that folder, the same names the arguments of pelmo() use, so a
// file that one run writes is found by the next run and by the checks.
class StateRun : public testing::Test {
  protected:
    // Both checks are fatal. With an empty scratch the ROM would be written to /chart.rom, outside
    // the folder. After a fatal failure here googletest skips the test's body but still calls
    // TearDown().
    void SetUp() override {
        scratch = makeScratchDirectory("state");
        ASSERT_FALSE(scratch.empty());
        ASSERT_TRUE(writeBytes(scratch + "/chart.rom", codeChartRom()));
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // pelmo --headless in the scratch folder, with no ROM or font files to find there.
    ChildResult pelmo(std::vector<std::string> arguments) {
        // The program's path and --headless go in front, so a test lists just the options it is
        // about. An empty XDG_DATA_HOME counts as unset and falls back to a folder under HOME,
        // here the scratch folder, and XDG_DATA_DIRS replaces the system's data folders, so a ROM
        // installed on the test computer does not change a result.
        arguments.insert(arguments.begin(), {PELMO_BINARY, "--headless"});
        return runChild(arguments, {"HOME=" + scratch, "XDG_DATA_HOME=", "XDG_DATA_DIRS=" + scratch},
                        scratch);
    }

    std::vector<uint32_t> picture(const std::string& name) {
        PixelImage image;
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this method has one
        // to return. After a failed read the test goes on with whatever the image holds, but the
        // failure is already recorded, so two empty pictures that compare equal cannot turn it
        // into a pass.
        EXPECT_TRUE(readPng(scratch + "/" + name, image, error)) << error;
        return image.pixels;
    }

    std::vector<short> samples(const std::string& name) {
        Sound sound;
        std::string error;
        EXPECT_TRUE(readSound(scratch + "/" + name, sound, error)) << error;
        return sound.samples;
    }

    // The raw bytes, for checks stricter than picture() and samples(): here a difference in a
    // header counts too.
    std::string file(const std::string& name) { return readWholeFile(scratch + "/" + name); }

    std::string scratch;
};

// The two tests that use these files skip themselves when the first file they name is not there,
// so the suite also runs without them.
std::string fixture(const char* name) {
    return std::string(VZ_FIXTURE_DIR) + "/" + name;
}

// A real music demo, saved in the middle of its tune.
TEST_F(StateRun, ARunSplitAtAStateIsTheUnbrokenRun) {
    const std::string demo = fixture("variant_magic2020_tri_mad.vz");
    if (!std::filesystem::exists(demo)) GTEST_SKIP() << "no real VZ program files at " << VZ_FIXTURE_DIR;
    // The demo is loaded after 100 frames, so the state saved at frame 250 falls 150 frames after
    // the load. The split run is 250 + 150 = 400 frames, as long as this one, which is why the
    // last pictures can be compared.
    ChildResult whole = pelmo({"--frames", "400", "--load-after", "100", demo, "--sound-out", "whole.wav",
                               "--screenshot", "whole.png"});
    ASSERT_EQ(whole.exitCode, 0) << whole.errors;
    ChildResult first = pelmo({"--frames", "250", "--load-after", "100", demo, "--sound-out", "first.wav",
                               "--state-out", "at250.vzs"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // Both ways of starting from it: the option, and the state as the program file.
    for (const std::vector<std::string>& from :
         {std::vector<std::string>{"--state-in", "at250.vzs"}, std::vector<std::string>{"at250.vzs"}}) {
        // No --load-after and no demo file here: the state has to bring the running program with
        // it. Both rounds write second.wav and second.png, the later over the earlier, so each
        // round has to read them before it ends.
        std::vector<std::string> arguments = from;
        arguments.insert(arguments.end(),
                         {"--frames", "150", "--sound-out", "second.wav", "--screenshot", "second.png"});
        ChildResult second = pelmo(arguments);
        ASSERT_EQ(second.exitCode, 0) << second.errors;
        // The run reports the frames it ran itself, 150, not the 400 counted from power-on.
        EXPECT_NE(second.errors.find("150 frames"), std::string::npos) << second.errors;
        EXPECT_EQ(picture("second.png"), picture("whole.png"));
        std::vector<short> joined = samples("first.wav");
        const std::vector<short> rest = samples("second.wav");
        joined.insert(joined.end(), rest.begin(), rest.end());
        const std::vector<short> unbroken = samples("whole.wav");
        // Checked apart from the contents, so that a missing or doubled stretch of sound at the
        // seam can be told from samples that differ.
        EXPECT_EQ(joined.size(), unbroken.size());
        EXPECT_TRUE(joined == unbroken) << "the samples differ";
        // Without this, a demo that had fallen silent would pass: two stretches of silence compare
        // equal.
        EXPECT_TRUE(std::any_of(rest.begin(), rest.end(), [](short v) { return v != 0; }));
    }
}

TEST_F(StateRun, BadStateFilesEndTheRunWithTheirReason) {
    ChildResult save = pelmo({"--frames", "3", "--state-out", "good.vzs"});
    ASSERT_EQ(save.exitCode, 0) << save.errors;
    const std::string good = file("good.vzs");
    // The damage below relies on this size: the byte at offset 30000 must exist.
    ASSERT_GT(good.size(), 40000u);
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    std::string flipped = good;
    // One bit changes and the length stays, so nothing but the checksum is left to give the damage
    // away.
    flipped[30000] ^= 0x04;
    ASSERT_TRUE(writeBytes(scratch + "/cut.vzs", bytes(good.substr(0, good.size() / 2))));
    ASSERT_TRUE(writeBytes(scratch + "/flipped.vzs", bytes(flipped)));
    // 3 << 20 is 3145728 bytes, three times the limit of 1048576. The zeros are no state file
    // either, so the message expected below also shows that the size is judged before the
    // contents.
    ASSERT_TRUE(writeBytes(scratch + "/huge.vzs", std::vector<uint8_t>(3 << 20, 0)));
    // A sound program file, not a damaged one: 18 FE is a jump to itself. Given to --state-in it
    // must be refused, not loaded as a program.
    ASSERT_TRUE(writeBytes(scratch + "/program.vz", vzFile(0xF1, 0x8000, {0x18, 0xFE})));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    // Exit code 3 stands for an input that cannot be used, 7 for an output that cannot be made.
    // The damaged states go in both ways, through --state-in and as the program file, and each
    // message starts with the file's name as it was given.
    const Case cases[] = {
        {{"--state-in", "cut.vzs"}, 3, "pelmo: cut.vzs: is damaged: the section 'MEM ' is cut short"},
        {{"flipped.vzs"}, 3, "pelmo: flipped.vzs: is damaged: its CRC-32 does not match"},
        {{"--state-in", "huge.vzs"},
         3,
         "pelmo: huge.vzs: more than 1048576 bytes, too large for a state file"},
        {{"--state-in", "program.vz"}, 3, "pelmo: program.vz: is not a Pelmo state file"},
        {{"--state-in", "absent.vzs"}, 3, "pelmo: absent.vzs: No such file or directory"},
        {{"--state-out", "absent/out.vzs"}, 7, "pelmo: absent/out.vzs: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--frames", "2", "--screenshot", "shot.png"});
        ChildResult run = pelmo(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0] << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // A state that does not load, or a --state-out that cannot be made, ends the run before its
        // first frame.
        EXPECT_FALSE(std::filesystem::exists(scratch + "/shot.png")) << c.arguments[0];
        // Normally there is nothing to remove. If a case did write the picture, this keeps it from
        // failing the cases after it as well.
        std::filesystem::remove(scratch + "/shot.png");
    }
    // None of the refused runs may have touched the intact state that lies in the same folder.
    EXPECT_EQ(file("good.vzs"), good);
}

TEST_F(StateRun, AStateOfAnotherRomLoadsWithAWarningNamingBoth) {
    ChildResult save = pelmo({"--rom", "chart.rom", "--frames", "2", "--state-out", "chart.vzs"});
    ASSERT_EQ(save.exitCode, 0) << save.errors;
    // No --rom this time, so the run falls back to the built-in ROM while the state names
    // chart.rom. The difference is a warning and not an error: the exit code stays 0.
    ChildResult load = pelmo({"--state-in", "chart.vzs", "--frames", "2"});
    EXPECT_EQ(load.exitCode, 0) << load.errors;
    EXPECT_NE(load.errors.find("pelmo: warning: the state was saved with ROM chart.rom (SHA-256 "),
              std::string::npos)
        << load.errors;
    EXPECT_NE(load.errors.find("running ROM Pelmo's built-in open ROM (SHA-256 "), std::string::npos)
        << load.errors;
    // Neither run was given a font, so a warning about the character set as well would mean that
    // the comparison mixes up ROM and font.
    EXPECT_EQ(load.errors.find("saved with character set"), std::string::npos) << "the font is the same\n"
                                                                               << load.errors;
}

// A state sounds under its own speaker rule; the rule is named in the hardware warning only when
// the command line chose one that differs, not because the run's default does.
TEST_F(StateRun, AStatesSpeakerRuleIsNamedOnlyAgainstAChosenOne) {
    ChildResult save = pelmo({"--frames", "2", "--speaker-rule", "difference", "--state-out", "plain.vzs"});
    ASSERT_EQ(save.exitCode, 0) << save.errors;
    struct Case {
        std::vector<std::string> options;
        bool warned;
    };
    // The state was saved with the rule difference. No option and the same rule give no warning;
    // unequal contradicts the state and does. The last case differs in memory alone, which shows
    // that the warning does not depend on the rule.
    const Case cases[] = {
        {{}, false},
        {{"--speaker-rule", "difference"}, false},
        {{"--speaker-rule", "unequal"}, true},
        {{"--memory", "vz300"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--state-in", "plain.vzs", "--frames", "1"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ChildResult load = pelmo(arguments);
        EXPECT_EQ(load.exitCode, 0) << load.errors;
        // The list in parentheses describes the state and not the run: it says memory full in the
        // vz300 case too.
        const std::string warning =
            "other hardware options than this run's (memory full, extended graphics off, "
            "field sync off, speaker rule difference); the state's are in force";
        // Comparing the search result with warned checks both directions: the warning is there
        // when expected and absent otherwise.
        EXPECT_EQ(load.errors.find(warning) != std::string::npos, c.warned)
            << (c.options.empty() ? "no options" : c.options[0]) << ": " << load.errors;
    }
}

// A real game driven by typed keys, from power-on, and a real music demo from a saved state:
// the replay gives the same picture and the same sound file, byte for byte, and the picture is
// not what the run gives without the keys.
TEST_F(StateRun, ARecordedRunReplaysExactly) {
    const std::string game = fixture("mc_jumpcar.vz");
    const std::string demo = fixture("variant_magic2020_tri_mad.vz");
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "no real VZ program files at " << VZ_FIXTURE_DIR;
    ChildResult save = pelmo({"--frames", "150", "--load-after", "100", demo, "--state-out", "demo.vzs"});
    ASSERT_EQ(save.exitCode, 0) << save.errors;
    struct Case {
        const char* name;
        std::vector<std::string> run;
        std::vector<std::string> withoutKeys;
    };
    // The three cases cover the ways input gets into a run: typed keys after a program load, typed
    // keys on top of a saved state, and a joystick script. An empty withoutKeys means that there
    // is no plain run to compare with.
    const Case cases[] = {
        {"game",
         {"--frames", "500", "--load-after", "50", "--type-delay", "100", "--type", "SSSSSS", game},
         {"--frames", "500", "--load-after", "50", game}},
        {"demo from a state", {"--frames", "200", "--state-in", "demo.vzs", "--type", "VZ"}, {}},
        // DI / loop: IN A,(2Eh) / LD (7000h),A / JR loop: joystick 1 on the screen.
        {"joystick",
         {"--frames", "35", "--load-after", "5", "joy.vz", "--joy-script", "joy.txt"},
         {"--frames", "35", "--load-after", "5", "joy.vz"}},
    };
    // The last byte, F9, is a jump of -7: from 8008h, just after the jump, back to 8001h, the IN,
    // so that DI runs once.
    ASSERT_TRUE(writeBytes(scratch + "/joy.vz",
                           vzFile(0xF1, 0x8000, {0xF3, 0xDB, 0x2E, 0x32, 0x00, 0x70, 0x18, 0xF9})));
    // The second hold lasts from frame 30 to 40 and the run stops at 35, so the joystick is still
    // held when the last picture is taken, and that picture differs from the one of the plain run.
    const std::string script = "10 20 1 fire\n30 40 1 left+up\n";
    ASSERT_TRUE(writeBytes(scratch + "/joy.txt", std::vector<uint8_t>(script.begin(), script.end())));
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.run;
        arguments.insert(arguments.end(),
                         {"--record-input", "run.rec", "--sound-out", "run.wav", "--screenshot", "run.png"});
        ChildResult recorded = pelmo(arguments);
        ASSERT_EQ(recorded.exitCode, 0) << c.name << ": " << recorded.errors;
        const std::string recording = file("run.rec");
        // A search backwards that starts at position 0 can match nowhere else, so this asks
        // whether the recording begins with the header line.
        EXPECT_EQ(recording.rfind("pelmo-input 1\n", 0), 0u) << c.name << ": " << recording;
        // The std::string makes this a comparison of text, not of pointers. In 0500 the first two
        // digits are joystick 1 with left and up held, the last two joystick 2 with nothing held.
        EXPECT_NE(recording.find(c.name == std::string("joystick") ? "30 joy 0500\n" : " keys "),
                  std::string::npos)
            << c.name << ": " << recording;
        // No program, state, script or frame count is given: the recording alone must supply them
        // all.
        ChildResult replayed =
            pelmo({"--replay", "run.rec", "--sound-out", "replay.wav", "--screenshot", "replay.png"});
        ASSERT_EQ(replayed.exitCode, 0) << c.name << ": " << replayed.errors;
        EXPECT_EQ(picture("replay.png"), picture("run.png")) << c.name;
        // EXPECT_TRUE on the comparison keeps a failure from printing two whole sound files.
        EXPECT_TRUE(file("replay.wav") == file("run.wav")) << c.name << ": the sound differs";
        if (!c.withoutKeys.empty()) {
            std::vector<std::string> plain = c.withoutKeys;
            plain.insert(plain.end(), {"--screenshot", "plain.png"});
            ASSERT_EQ(pelmo(plain).exitCode, 0) << c.name;
            EXPECT_NE(picture("plain.png"), picture("run.png")) << c.name << ": the keys made no difference";
        } else {
            // With no plain run to compare with, the check is that the music of the state really
            // sounds, so the equal files above are not both silent.
            const std::vector<short> sound = samples("run.wav");
            EXPECT_TRUE(std::any_of(sound.begin(), sound.end(), [](short v) { return v != 0; })) << c.name;
        }
    }
}

TEST_F(StateRun, BadRecordingsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"a text file\n", "bad.rec:1: not an input recording"},
        {"pelmo-input 1\nfrom somewhere\nend 5\n", "bad.rec:2: the second line says"},
        {"pelmo-input 1\nfrom power-on\n3 keys 3f3f3f3f3f3f3f\nend 5\n",
         "bad.rec:3: '3f3f3f3f3f3f3f' is not eight"},
        {"pelmo-input 1\nfrom power-on\n3 keys 3f3f3f3f3f3f3f3g\nend 5\n", "bad.rec:3:"},
        {"pelmo-input 1\nfrom power-on\n4 tape\n3 tape\nend 5\n", "bad.rec:4: frame 3 comes after frame 4"},
        {"pelmo-input 1\nfrom power-on\n-1 tape\nend 5\n",
         "bad.rec:3: '-1' is not a frame number from 0 to 1099511627776"},
        {"pelmo-input 1\nfrom power-on\n1 jump\nend 5\n",
         "bad.rec:3: 'jump' is not keys, joy, load, tape or state"},
        {"pelmo-input 1\nfrom power-on\n1 joy 4000\nend 5\n",
         "bad.rec:3: '4000' is not two joysticks' inputs"},
        {"pelmo-input 1\nfrom power-on\n9 tape\nend 5\n", "bad.rec:4: the end at frame 5 comes before"},
        {"pelmo-input 1\nfrom power-on\nend 0\n",
         "bad.rec:3: '0' is not a frame count from 1 to 1099511627776"},
        // Frames no run reaches: the replay would never end.
        {"pelmo-input 1\nfrom power-on\nend 1099511627777\n",
         "bad.rec:3: '1099511627777' is not a frame count"},
        {"pelmo-input 1\nfrom power-on\n1099511627777 tape\nend 5\n",
         "bad.rec:3: '1099511627777' is not a frame number"},
        {"pelmo-input 1\nfrom power-on\nend 5\n1 tape\n", "bad.rec:4: a line after the end line"},
        {"pelmo-input 1\nfrom power-on\n1 tape\n", "bad.rec: the recording has no end line"},
        {"pelmo-input 1\nfrom power-on\n1 tape", "bad.rec:3: the last line has no newline"},
        {"pelmo-input 1\nfrom state absent.vzs\nend 5\n", "pelmo: absent.vzs: No such file or directory"},
        {"pelmo-input 1\nfrom power-on\n2 load absent.vz\nend 5\n", "absent.vz"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        ASSERT_TRUE(writeBytes(scratch + "/bad.rec", std::vector<uint8_t>(text.begin(), text.end())));
        ChildResult run = pelmo({"--replay", "bad.rec", "--screenshot", "shot.png"});
        EXPECT_EQ(run.exitCode, 3) << c.text << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.text << run.errors;
        // So that no case starts with a picture left over from the one before.
        std::filesystem::remove(scratch + "/shot.png");
    }
}

// The recording, not the schedule, starts the tape of a replay: one that never starts it, within
// its own length or the --frames given, is refused, as a schedule that never starts it is.
TEST_F(StateRun, AReplayThatNeverStartsItsTapeIsRefused) {
    ASSERT_TRUE(writeBytes(scratch + "/t.pcm", std::vector<uint8_t>(2000, 0x80)));
    struct Case {
        const char* text;
        std::vector<std::string> extra;
        int exitCode;
    };
    // Frames count from 0. With --frames 5 the frames 0 to 4 run and the start at frame 5 is not
    // reached, so the replay is refused; with the recording's own length of 6, frame 5 runs and
    // the tape starts.
    const Case cases[] = {
        {"pelmo-input 1\nfrom power-on\nend 5\n", {}, 3},
        {"pelmo-input 1\nfrom power-on\n5 tape\nend 6\n", {"--frames", "5"}, 3},
        {"pelmo-input 1\nfrom power-on\n5 tape\nend 6\n", {}, 0},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        ASSERT_TRUE(writeBytes(scratch + "/tape.rec", std::vector<uint8_t>(text.begin(), text.end())));
        // --load-after 0 would have the schedule start the tape at once. The first two cases are
        // refused all the same, which shows that the schedule has no say in a replay.
        std::vector<std::string> arguments = {"--replay", "tape.rec", "--tape", "t.pcm", "--load-after", "0"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        ChildResult run = pelmo(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.text << run.errors;
        const bool refused =
            run.errors.find("tape.rec: the replay never starts the tape t.pcm") != std::string::npos;
        // The message must appear exactly when the run fails, so a refusal for another reason does
        // not pass.
        EXPECT_EQ(refused, c.exitCode != 0) << c.text << run.errors;
    }
}

} // namespace
