// The open ROM's monitor, driven through the machine as a user at the keyboard would drive it.
// Pictures are compared with golden/*.png; everything else through the text on the screen.
#include "rom_session.h"

#include "core/cpu.h"
#include "format/vz_program_file.h"
#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/keyboard.h"
#include "machine/loader.h"
#include "machine/vz_bus.h"
#include "rom/open_images.h"

#include "golden_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string BANNER = "PELMO OPEN ROM 1.2 MONITOR\n"
                           "TYPE HELP FOR THE COMMANDS,\n"
                           "BASIC FOR THE BASIC.\n"
                           "\n";
constexpr int PROMPT_ROW = 4; // the first prompt, below the banner

const std::string HELP = "HELP      THIS LIST\n"
                         "CLS       CLEAR THE SCREEN\n"
                         "GR        GRAPHICS DEMO\n"
                         "M [ADDR]  SHOW 64 BYTES IN HEX\n"
                         "G ADDR    CALL CODE AT ADDR\n"
                         "LOAD      LOAD FROM THE TAPE\n"
                         "SAVE S E NAME  SAVE S TO E-1\n"
                         "BASIC     BACK TO THE BASIC\n"
                         "ADDR, S, E: 1-4 HEX DIGITS.\n"
                         "FILE/LOAD STARTS A PROGRAM.\n";

constexpr int CURSOR_CODE = 96;         // an inverted space
constexpr uint16_t LATCH_COPY = 0x783B; // where VZ programs read the last latch value

testing::AssertionResult matchesGolden(const char* name) {
    return matchesGoldenImage(machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                              std::string(GOLDEN_DIR "/") + name + ".png", ACTUAL_DIR);
}

// The dump line the monitor shows for address: "AAAA XX XX XX XX XX XX XX XX".
std::string dumpLine(uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", address);
    std::string line = text;
    for (int i = 0; i < 8; ++i) {
        std::snprintf(text, sizeof text, " %02X", machine.memoryImage[static_cast<uint16_t>(address + i)]);
        line += text;
    }
    return line;
}

// The 16 lines that the screen keeps of text that ran past its bottom.
std::string lastScreenRows(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    std::string kept;
    for (std::size_t i = lines.size() > 16 ? lines.size() - 16 : 0; i < lines.size(); ++i)
        kept += lines[i] + "\n";
    return kept;
}

class OpenRom : public testing::Test {
  protected:
    void SetUp() override { bootOpenRom(); }
};

TEST_F(OpenRom, BootsToBannerAndPrompt) {
    EXPECT_EQ(screenText(), BANNER + ">|\n");
    EXPECT_EQ(machine.outputLatch, 0);
    EXPECT_TRUE(matchesGolden("boot"));
}

// While the host window is not active no scan runs, and rows never scanned read 0: every key,
// CTRL and SHIFT among them, looks held. The monitor must type nothing then, and take keys
// normally once scans come.
TEST_F(OpenRom, UnscannedMatrixTypesNothing) {
    std::memset(machine.keyboardRows, 0, sizeof machine.keyboardRows);
    for (int frame = 0; frame < 100; ++frame)
        runFrame(machine);
    runFrames(1);
    EXPECT_EQ(withoutCursor(screenText()), BANNER + ">\n");
    typeText("CLS\n");
    EXPECT_EQ(screenText(), ">|\n");
}

TEST_F(OpenRom, CursorBlinksEverySixteenFrames) {
    const int cell = PROMPT_ROW * 32 + 1;
    std::string phases;
    for (int frame = 0; frame < 64; ++frame) {
        runFrames(1);
        phases += videoRam(machine)[cell] == CURSOR_CODE ? '#' : videoRam(machine)[cell] == 32 ? '.' : '?';
    }
    const std::size_t first = phases.find('.');
    ASSERT_NE(first, std::string::npos) << phases;
    EXPECT_EQ(phases.substr(first, 32), std::string(16, '.') + std::string(16, '#')) << phases;
}

TEST_F(OpenRom, HelpListsTheCommands) {
    typeText("HELP\n");
    runFrames(5);
    EXPECT_EQ(screenText(), lastScreenRows(BANNER + ">HELP\n" + HELP + ">|\n"));
    EXPECT_TRUE(matchesGolden("help"));
}

TEST_F(OpenRom, GraphicsDemoShowsBothColourSetsUntilANewKey) {
    typeText("GR");
    holdKey(DIK_RETURN, 60); // held past the repeat delay: the RETURN that started it must not end it
    runFrames(10);
    EXPECT_EQ(machine.outputLatch, LATCH_GRAPHICS);
    EXPECT_EQ(machine.memoryImage[LATCH_COPY], machine.outputLatch);
    EXPECT_TRUE(matchesGolden("gr_set0"));
    runFrames(100);
    EXPECT_EQ(machine.outputLatch, LATCH_GRAPHICS | LATCH_COLOUR_SET);
    EXPECT_EQ(machine.memoryImage[LATCH_COPY], machine.outputLatch);
    EXPECT_TRUE(matchesGolden("gr_set1"));
    typeText(" ");
    EXPECT_EQ(machine.outputLatch, 0);
    EXPECT_EQ(screenText(), BANNER + ">GR\n>|\n");
}

TEST_F(OpenRom, DumpShowsMemoryAndContinues) {
    typeText("M 0000\n");
    runFrames(5);
    EXPECT_TRUE(matchesGolden("m0000"));
    std::string wanted = BANNER + ">M 0000\n";
    for (uint16_t address = 0; address < 64; address += 8)
        wanted += dumpLine(address) + "\n";
    EXPECT_EQ(screenText(), lastScreenRows(wanted + ">|\n"));

    // A second dump runs off the bottom: the screen scrolls, and M alone goes on at 0040.
    typeText("M\n");
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(screenRow(7 + row), dumpLine(static_cast<uint16_t>(0x40 + 8 * row)));
    EXPECT_EQ(screenRow(6), ">M");
    EXPECT_EQ(screenRow(15), ">|");
}

TEST_F(OpenRom, DumpWrapsPastFFFFAndTakesAddressesWithoutSpace) {
    typeText("CLS\nMFFF8\n");
    EXPECT_EQ(screenRow(1), dumpLine(0xFFF8));
    EXPECT_EQ(screenRow(2), dumpLine(0x0000));
    EXPECT_EQ(screenRow(8), dumpLine(0x0030));
}

TEST_F(OpenRom, CommandLines) {
    const LineCase cases[] = {
        {"", ""},
        {"XYZ", "?\n"},
        {"HELPX", "?\n"},
        {"HELP 1", "?\n"},
        {"CLS 0", "?\n"},
        {"GR X", "?\n"},
        {"GRX", "?\n"},
        {"G", "?\n"},
        {"G XYZ", "?\n"},
        {"M 12345", "?\n"},
        {"M 7G", "?\n"},
        {"M 7 8", "?\n"},
        {"  HELP  ", HELP.c_str()},
    };
    for (const LineCase& c : cases) {
        bootOpenRom();
        typeText("CLS\n");
        typeText(std::string(c.typed) + "\n");
        std::string echo = std::string(">") + c.typed;
        echo.erase(echo.find_last_not_of(' ') + 1);
        EXPECT_EQ(screenText(), echo + "\n" + c.answer + ">|\n") << "typed \"" << c.typed << "\"";
    }
}

TEST_F(OpenRom, ClsClearsTheScreen) {
    typeText("CLS\n");
    EXPECT_EQ(screenText(), ">|\n");
}

// What the host's --type sends must come out as the same characters: every key of the legend,
// with and without SHIFT.
TEST_F(OpenRom, EchoesEveryCharacterOfTheKeyLegend) {
    const std::string lines[] = {
        "1234567890-!\"#$%&'()@=;+:*,<.>",
        "[]/?\\^ ABCDEFGHIJKLM",
        "NOPQRSTUVWXYZ",
    };
    typeText("CLS\n");
    for (int i = 0; i < 3; ++i) {
        typeText(lines[i]);
        EXPECT_EQ(screenRow(2 * i), ">" + lines[i] + "|");
        typeText("\n");
        EXPECT_EQ(screenRow(2 * i + 1), "?");
    }
}

TEST_F(OpenRom, RuboutKeysDeleteTheLastCharacter) {
    typeText("CLS\n\b\bHELX\bP");
    EXPECT_EQ(screenRow(0), ">HELP|");
    holdKey(DIK_LEFT, KEY_DOWN_FRAMES); // the host's Left arrow is CTRL+M as well
    runFrames(KEY_UP_FRAMES);
    EXPECT_EQ(screenRow(0), ">HEL|");
    hostKeys[DIK_LCONTROL] = 0x80; // CTRL with any other key types nothing
    holdKey(DIK_A, KEY_DOWN_FRAMES);
    hostKeys[DIK_LCONTROL] = 0;
    holdKey(DIK_RIGHT, KEY_DOWN_FRAMES);
    runFrames(KEY_UP_FRAMES);
    typeText("P\n");
    EXPECT_EQ(screenText(), ">HELP\n" + HELP + ">|\n");
}

TEST_F(OpenRom, LineStopsAtThirtyCharacters) {
    typeText("CLS\n" + std::string(32, 'A'));
    EXPECT_EQ(screenRow(0), ">" + std::string(30, 'A') + "|");
}

struct RepeatCase {
    int framesHeld;
    std::size_t characters;
};

// A key counts on the second frame it is seen; held, it repeats 25 frames later and then every
// 4 frames.
TEST_F(OpenRom, HeldKeyRepeats) {
    const RepeatCase cases[] = {{1, 0}, {2, 1}, {26, 1}, {27, 2}, {30, 2}, {31, 3}, {39, 5}};
    for (const RepeatCase& c : cases) {
        bootOpenRom();
        typeText("CLS\n");
        holdKey(DIK_A, c.framesHeld);
        runFrames(KEY_UP_FRAMES);
        EXPECT_EQ(withoutCursor(screenRow(0)), ">" + std::string(c.characters, 'A'))
            << "held " << c.framesHeld << " frames";
    }
}

TEST_F(OpenRom, GoCallsCodeThatReturnsToTheMonitor) {
    std::string error;
    ASSERT_TRUE(
        loadVzFile(machine, writeVzFile("GREETING", TYPE_BASIC, 0x8000, PROGRAM_DIR "/greeting.bin"), error))
        << error;
    runFrames(5);
    EXPECT_EQ(screenRow(12), ""); // loaded, not started
    typeText("G 8000\n");
    runFrames(5);
    EXPECT_EQ(screenText(), BANNER + ">G 8000\n>|\n\n\n\n\n\n\nHELLO FROM A VZ FILE\n");
    EXPECT_TRUE(matchesGolden("go"));
}

TEST_F(OpenRom, LoadedMachineCodeRunsAtOnce) {
    std::string error;
    ASSERT_TRUE(loadVzFile(
        machine, writeVzFile("GREETING", TYPE_MACHINE_CODE, 0x8000, PROGRAM_DIR "/greeting.bin"), error))
        << error;
    runFrames(1);
    EXPECT_EQ(screenRow(12), "HELLO FROM A VZ FILE");
    // Its RET lands back in the waiting monitor, which goes on taking keys.
    typeText("CLS\n");
    EXPECT_EQ(screenText(), ">|\n");
}

} // namespace
