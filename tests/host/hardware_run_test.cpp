// The optional hardware as a headless run meets it: the extended graphics of a real 64-column
// program, the joysticks driven by a script, the notice for a port the run lacks, the loader's
// refusal on a smaller machine, the printer.
#include "child_process.h"
#include "fixture_files.h"
#include "golden_image.h"
#include "png_image.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// DI / loop: IN A,(2Eh) / AND 10h / LD A,0 / JR NZ,show / LD A,08h / show: LD (6800h),A /
// JR loop: graphics mode (a green border) while joystick 1's fire reads held, text (black) not.
const std::vector<uint8_t> FIRE_SHOWN = {0xF3, 0xDB, 0x2E, 0xE6, 0x10, 0x3E, 0x00, 0x20,
                                         0x02, 0x3E, 0x08, 0x32, 0x00, 0x68, 0x18, 0xF1};
constexpr uint32_t GREEN = 0xFF00FF00, BLACK = 0xFF000000;

// LD HL,text / next: LD A,(HL) / OR A / JR Z,done / wait: IN A,(00h) / AND 01h / JR NZ,wait /
// LD A,(HL) / OUT (0Eh),A / INC HL / JR next / done: JR done / text: "HI", CR, LF, "OK", 8Fh, LF, 0:
// prints through the printer port, waiting while it is busy.
const std::vector<uint8_t> PRINTS = {0x21, 0x15, 0x80, 0x7E, 0xB7, 0x28, 0x0C, 0xDB, 0x00, 0xE6,
                                     0x01, 0x20, 0xFA, 0x7E, 0xD3, 0x0E, 0x23, 0x18, 0xF0, 0x18,
                                     0xFE, 'H',  'I',  13,   10,   'O',  'K',  0x8F, 10,   0};

class HardwareRun : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("hardware");
        ASSERT_FALSE(scratch.empty());
        ASSERT_TRUE(writeBytes(scratch + "/fire.vz", vzFile(0xF1, 0x8000, FIRE_SHOWN)));
        ASSERT_TRUE(writeBytes(scratch + "/prints.vz", vzFile(0xF1, 0x8000, PRINTS)));
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    ChildResult pelmo(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {PELMO_BINARY, "--headless"});
        return runChild(arguments, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, scratch, 60);
    }

    void writeText(const std::string& name, const std::string& text) {
        ASSERT_TRUE(writeBytes(scratch + "/" + name, std::vector<uint8_t>(text.begin(), text.end())));
    }

    // The corner pixel of the last frame of a run of the fire program.
    uint32_t cornerAfter(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(),
                         {"--load-after", "2", "--frames", "12", "--screenshot", "shot.png", "fire.vz"});
        ChildResult run = pelmo(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        PixelImage shot;
        std::string error;
        if (!readPng(scratch + "/shot.png", shot, error)) {
            ADD_FAILURE() << error;
            return 0;
        }
        return shot.pixels[0];
    }

    std::string scratch;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(HardwareRun, AJoystickScriptHoldsItsInputsForItsFrames) {
    writeText("held.joy", "# fire from the load on\n3 20 1 fire\n");
    writeText("early.joy", "0 5 1 fire+up\n6 20 2 fire\n");
    writeText("bad.joy", "0 5 1 fire\n\n7 3 1 up\n");
    EXPECT_EQ(cornerAfter({}), BLACK);
    EXPECT_EQ(cornerAfter({"--joy-script", "held.joy"}), GREEN);
    EXPECT_EQ(cornerAfter({"--joy-script", "early.joy"}), BLACK) << "over by frame 11; joystick 2 is another";
    EXPECT_EQ(cornerAfter({"--joystick1", "keys"}), BLACK) << "no key down";

    ChildResult bad = pelmo({"--frames", "5", "--joy-script", "bad.joy"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.errors.find("pelmo: bad.joy: line 3: LAST 3 comes before FIRST 7"), std::string::npos)
        << bad.errors;
    ChildResult missing = pelmo({"--frames", "5", "--joy-script", "absent.joy"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errors.find("pelmo: absent.joy: No such file or directory"), std::string::npos)
        << missing.errors;
}

// No controller plugged in is a notice; the run goes on with the joystick at rest.
TEST_F(HardwareRun, AGamePadThatIsNotThereIsANotice) {
    ChildResult run = pelmo({"--frames", "5", "--joystick2", "pad:2"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("no game controller 2 is plugged in"), std::string::npos) << run.errors;
}

// The real 64-column program draws its text in the 256 x 192 mode: with the option it is legible
// (the golden frame), without it the run says once what it lacks.
TEST_F(HardwareRun, TheSixtyFourColumnProgramNeedsExtendedGraphics) {
    const std::string program = std::string(VZ_FIXTURE_DIR) + "/variant_magic_VCF0_print64.vz";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "no real VZ program files at " << VZ_FIXTURE_DIR;
    ChildResult plain = pelmo({"--frames", "300", program});
    EXPECT_EQ(plain.exitCode, 0) << plain.errors;
    EXPECT_EQ(occurrences(plain.errors,
                          "pelmo: the program uses the extended graphics of port 0x20; run with "
                          "--extended-graphics\n"),
              1u)
        << plain.errors;

    for (const char* option : {"--extended-graphics", "--machine=vz300-shrg"}) {
        ChildResult run = pelmo({option, "--frames", "300", "--screenshot", "print64.png", program});
        ASSERT_EQ(run.exitCode, 0) << option << ": " << run.errors;
        EXPECT_EQ(run.errors.find("port 0x20"), std::string::npos) << run.errors;
        PixelImage shot;
        std::string error;
        ASSERT_TRUE(readPng(scratch + "/print64.png", shot, error)) << error;
        EXPECT_TRUE(matchesGoldenImage(shot.pixels.data(), shot.width, shot.height,
                                       std::string(GOLDEN_DIR) + "/print64_extended.png", ACTUAL_DIR))
            << option;
    }
}

TEST_F(HardwareRun, ASmallerMachineRefusesAProgramBeyondItsRam) {
    ASSERT_TRUE(writeBytes(scratch + "/big.vz", vzFile(0xF1, 0x8000, std::vector<uint8_t>(0x2000, 0))));
    ChildResult run = pelmo({"--memory", "vz200", "--load-after", "2", "--frames", "5", "big.vz"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("pelmo: big.vz: the program fills 0x8000-0x9FFF, outside the RAM of --memory "
                              "vz200 (0x7000-0x8FFF); it needs --memory vz300\n"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(pelmo({"--machine", "vz300", "--load-after", "2", "--frames", "5", "big.vz"}).exitCode, 0);
}

// --printer attaches a printer whose file gets what the program prints, as text; a file that
// cannot be made or written ends the run with status 5, and one that is an input is refused.
TEST_F(HardwareRun, ThePrinterWritesWhatTheProgramPrints) {
    struct Case {
        std::string printer;
        int exitCode;
        const char* written; // the file's text, or nullptr
        const char* errors;
    };
    const Case cases[] = {
        {"printed.txt", 0, "HI\nOK{8F}\n", ""},
        {"absent/printed.txt", 5, nullptr, "pelmo: absent/printed.txt: No such file or directory\n"},
        {"/dev/full", 5, nullptr, "pelmo: /dev/full: No space left on device\n"},
        {"prints.vz", 2, nullptr, "pelmo: --printer prints.vz is the same file as the program file"},
    };
    for (const Case& c : cases) {
        ChildResult run = pelmo({"--load-after", "2", "--frames", "12", "--printer", c.printer, "prints.vz"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.printer << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.errors), std::string::npos) << c.printer << ": " << run.errors;
        if (c.written != nullptr) {
            EXPECT_EQ(readWholeFile(scratch + "/" + c.printer), c.written);
        }
    }
}

} // namespace
