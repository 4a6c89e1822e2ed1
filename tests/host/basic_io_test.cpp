// The open BASIC's cassette and printer statements as a user meets them in a headless run:
// CSAVE into --record, read back by datasift and by CRUN from --tape; LPRINT and LLIST into
// --printer, and LPRINT with no printer going on at once; CRUN of a machine-code record.
#include "child_process.h"
#include "fixture_files.h"
#include "scratch_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class BasicIoRun : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("basic_io");
        ASSERT_FALSE(scratch.empty());
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    ChildResult run(const std::string& program, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program);
        return runChild(arguments, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, scratch, 60);
    }

    std::string scratch;
};

TEST_F(BasicIoRun, CsaveRecordsWhatDatasiftAndCrunReadBack) {
    const ChildResult saved = run(PELMO_BINARY, {"--headless", "--frames", "900", "--record", "saved.wav",
                                                 "--type", "10 PRINT \"FROM TAPE\"\nCSAVE \"TAPED\"\n"});
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;

    const ChildResult sifted = run(DATASIFT_BINARY, {"saved.wav"});
    ASSERT_EQ(sifted.exitCode, 0) << sifted.output << sifted.errors;
    // The header, and the line as the BASIC stores it: its link, its number, PRINT's token and
    // the text; then the end marker.
    std::string wanted = std::string("VZFOTAPED") + std::string(12, '\0') + "\xF0\xE9\x7A";
    wanted += std::string("\xFB\x7A\x0A\x00\xB2 \"FROM TAPE\"\x00\x00\x00", 20);
    EXPECT_EQ(readWholeFile(scratch + "/saved.VZ"), wanted) << sifted.output;

    const ChildResult loaded =
        run(PELMO_BINARY, {"--headless", "--frames", "700", "--tape", "saved.wav", "--type",
                           "CRUN \"TAPED\"\n", "--screen-text", "screen.txt"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.errors;
    const std::string screen = readWholeFile(scratch + "/screen.txt");
    EXPECT_NE(screen.find("WAITING"), std::string::npos) << screen;
    EXPECT_NE(screen.find("LOADED TAPED"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\nFROM TAPE "), std::string::npos) << screen;
}

TEST_F(BasicIoRun, LprintAndLlistGoToThePrinter) {
    const std::string typed = "10 LPRINT \"HELLO\";2+2\nRUN\nLLIST\nPRINT \"DONE\"\n";
    const ChildResult printed =
        run(PELMO_BINARY, {"--headless", "--frames", "600", "--printer", "printed.txt", "--type", typed});
    ASSERT_EQ(printed.exitCode, 0) << printed.errors;
    EXPECT_EQ(readWholeFile(scratch + "/printed.txt"), "HELLO 4 \n10 LPRINT \"HELLO\";2+2\n");

    // With no printer the same lines go on at once: the last one is done.
    const ChildResult unprinted =
        run(PELMO_BINARY, {"--headless", "--frames", "600", "--type", typed, "--screen-text", "screen.txt"});
    ASSERT_EQ(unprinted.exitCode, 0) << unprinted.errors;
    const std::string screen = readWholeFile(scratch + "/screen.txt");
    EXPECT_NE(screen.find("\nDONE "), std::string::npos) << screen;
}

// CRUN of a machine-code record starts it: LD HL,7000h / LD (HL),03h / JR $ puts a C in the
// top left corner and stays.
TEST_F(BasicIoRun, CrunStartsAMachineCodeRecord) {
    ASSERT_TRUE(
        writeBytes(scratch + "/code.vz", vzFile(0xF1, 0x9000, {0x21, 0x00, 0x70, 0x36, 0x03, 0x18, 0xFE})));
    const ChildResult written = run(VZWAV_BINARY, {"code.vz", "code.wav"});
    ASSERT_EQ(written.exitCode, 0) << written.errors;
    const ChildResult ran = run(PELMO_BINARY, {"--headless", "--frames", "500", "--tape", "code.wav",
                                               "--type", "CRUN\n", "--screen-text", "screen.txt"});
    ASSERT_EQ(ran.exitCode, 0) << ran.errors;
    const std::string screen = readWholeFile(scratch + "/screen.txt");
    EXPECT_NE(screen.find("LOADED"), std::string::npos) << screen;
    EXPECT_EQ(screen.substr(0, 1), "C") << screen;
}

} // namespace
