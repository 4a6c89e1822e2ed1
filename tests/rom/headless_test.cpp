// The open ROM as a user meets it: pelmo started headless in a folder without "vzrom.v20" and
// "vz200.fnt". Typing HELP must give the picture the in-process test makes; a program that
// calls the VZ ROM where the open ROM has nothing is stopped, and stderr says so once; LOAD
// reads what vzwav writes, and what SAVE records datasift reads back byte for byte.
#include "child_process.h"
#include "golden_image.h"
#include "png_image.h"

#include "format/vz_program_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::filesystem::path freshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(SCRATCH_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// programs/NAME.asm as a program file at 8000h in folder, machine code unless type says else.
std::string writeProgramFile(const std::filesystem::path& folder, const std::string& name,
                             uint8_t type = TYPE_MACHINE_CODE) {
    const std::vector<char> body = fileBytes(std::string(PROGRAM_DIR "/") + name + ".bin");
    VzHeader header{};
    header.magic = VZ_MAGIC;
    std::memcpy(header.name.data(), name.data(), std::min(name.size(), VZ_NAME_SIZE));
    header.type = type;
    header.startAddress = 0x8000;
    const auto headerBytes = encodeVzHeader(header);
    const std::string path = (folder / (name + ".vz")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(headerBytes.data()), headerBytes.size());
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    return path;
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(OpenRomHeadless, HelpTypedIntoAFreshPelmo) {
    const std::filesystem::path folder = freshFolder("headless_help");
    const ChildResult result = runChild({PELMO_BINARY, "--headless", "--frames", "320", "--type",
                                         "SYSTEM\nHELP\n", "--screenshot", "help.png"},
                                        {}, folder.string());
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    PixelImage picture;
    std::string error;
    ASSERT_TRUE(readPng((folder / "help.png").string(), picture, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(picture.pixels.data(), picture.width, picture.height,
                                   GOLDEN_DIR "/help.png", ACTUAL_DIR));
}

// A fresh pelmo starts in the open BASIC, which runs a line typed at once.
TEST(OpenRomHeadless, PrintTypedIntoAFreshPelmo) {
    const std::filesystem::path folder = freshFolder("headless_print");
    const ChildResult result =
        runChild({PELMO_BINARY, "--headless", "--frames", "220", "--type", "PRINT 2+2\n", "--screenshot",
                  "print.png", "--screen-text", "print.txt"},
                 {}, folder.string());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::vector<char> text = fileBytes((folder / "print.txt").string());
    EXPECT_NE(std::string(text.begin(), text.end()).find(">PRINT 2+2" + std::string(22, ' ') + "\n 4 "),
              std::string::npos);
    PixelImage picture;
    std::string error;
    ASSERT_TRUE(readPng((folder / "print.png").string(), picture, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(picture.pixels.data(), picture.width, picture.height,
                                   GOLDEN_DIR "/basic_print.png", ACTUAL_DIR));
}

// The program is stopped when it is loaded and again when G starts it a second time (the
// message then replaces the HELP list typed in between); the line on stderr comes once per run.
TEST(OpenRomHeadless, ACallIntoTheMissingRomIsNamedOnceOnStderr) {
    const std::filesystem::path folder = freshFolder("headless_trap");
    const std::string program = writeProgramFile(folder, "calls_basic");
    const ChildResult result = runChild({PELMO_BINARY, "--headless", "--frames", "400", "--type",
                                         "SYSTEM\nHELP\nG 8000\n", "--screenshot", "trap.png", program},
                                        {}, folder.string());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string line =
        "pelmo: the program called the VZ system ROM at 0x1AF8, which Pelmo's open ROM does "
        "not provide; supply vzrom.v20 (see README)\n";
    EXPECT_EQ(countOf(result.errors, line), 1) << result.errors;
    EXPECT_EQ(countOf(result.errors, "VZ system ROM at"), 1) << result.errors;

    PixelImage picture;
    std::string error;
    ASSERT_TRUE(readPng((folder / "trap.png").string(), picture, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(picture.pixels.data(), picture.width, picture.height,
                                   GOLDEN_DIR "/trap_again.png", ACTUAL_DIR));
}

// A call into the open ROM's own code is stopped as the rest is: the line on stderr and the
// message on the screen name the address, with the debugger watching or not. So is the real
// memory map program, which loads into
// video memory and calls the VZ ROM at once.
TEST(OpenRomHeadless, ACallIntoTheOpenRomsOwnCodeIsNamedToo) {
    const std::filesystem::path folder = freshFolder("headless_trap_band");
    const std::string program = writeProgramFile(folder, "calls_code_band");
    const ChildResult result =
        runChild({PELMO_BINARY, "--headless", "--frames", "200", "--screenshot", "trap.png", program}, {},
                 folder.string());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(countOf(result.errors,
                      "pelmo: the program called the VZ system ROM at 0x1C96, which Pelmo's open "
                      "ROM does not provide; supply vzrom.v20 (see README)\n"),
              1)
        << result.errors;
    PixelImage picture;
    std::string error;
    ASSERT_TRUE(readPng((folder / "trap.png").string(), picture, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(picture.pixels.data(), picture.width, picture.height,
                                   GOLDEN_DIR "/trap_band.png", ACTUAL_DIR));

    // Under the debugger's watch (a breakpoint that is never reached) the frames run on another
    // bus, which must keep the watch on the band.
    const ChildResult watched = runChild(
        {PELMO_BINARY, "--headless", "--frames", "200", "--break", "FFF0", program}, {}, folder.string());
    ASSERT_EQ(watched.exitCode, 0) << watched.errors;
    EXPECT_EQ(countOf(watched.errors, "pelmo: the program called the VZ system ROM at 0x1C96,"), 1)
        << watched.errors;

    const std::filesystem::path real = std::filesystem::path(VZ_FIXTURE_DIR) / "mc_memmap_7200.vz";
    if (!std::filesystem::is_regular_file(real))
        GTEST_SKIP() << "no real VZ program file at " << real.string()
                     << "; the folder is outside the repository";
    const ChildResult memoryMap =
        runChild({PELMO_BINARY, "--headless", "--frames", "200", real.string()}, {}, folder.string());
    ASSERT_EQ(memoryMap.exitCode, 0) << memoryMap.errors;
    EXPECT_EQ(countOf(memoryMap.errors, "pelmo: the program called the VZ system ROM at 0x132F,"), 1)
        << memoryMap.errors;
}

// With a ROM file the trap opcode does nothing: no line, whatever the program calls.
TEST(OpenRomHeadless, NoLineWithARomFile) {
    const std::filesystem::path folder = freshFolder("headless_rom_file");
    const std::string program = writeProgramFile(folder, "calls_basic");
    std::ofstream(folder / "vzrom.v20", std::ios::binary) << std::string(16384, '\xF7');
    const ChildResult result =
        runChild({PELMO_BINARY, "--headless", "--frames", "200", program}, {}, folder.string());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(countOf(result.errors, "VZ system ROM at"), 0) << result.errors;
}

// The greeting program through vzwav at each rate, played with --tape: LOAD shows its name,
// reports it loaded and starts it, which prints its line (the golden pictures show all three;
// one per rate, as the load ends at a different point of the cursor's blink).
TEST(OpenRomHeadless, LoadReadsWhatVzwavWrites) {
    for (const char* rate : {"22050", "44100"}) {
        const std::filesystem::path folder = freshFolder(std::string("headless_load_") + rate);
        const std::string program = writeProgramFile(folder, "greeting");
        const ChildResult written =
            runChild({VZWAV_BINARY, "--rate", rate, program, "greeting.wav"}, {}, folder.string());
        ASSERT_EQ(written.exitCode, 0) << written.errors;
        const ChildResult result =
            runChild({PELMO_BINARY, "--headless", "--frames", "700", "--tape", "greeting.wav", "--type",
                      "SYSTEM\nCLS\nLOAD\n", "--screenshot", "load.png"},
                     {}, folder.string());
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        PixelImage picture;
        std::string error;
        ASSERT_TRUE(readPng((folder / "load.png").string(), picture, error)) << error;
        EXPECT_TRUE(matchesGoldenImage(picture.pixels.data(), picture.width, picture.height,
                                       std::string(GOLDEN_DIR "/tape_load_") + rate + ".png", ACTUAL_DIR))
            << rate << " Hz";
    }
}

// The greeting put in memory as a BASIC file (so it does not run), saved with SAVE while
// --record takes the cassette output; datasift finds in the recording the same program.
TEST(OpenRomHeadless, SaveRecordsWhatDatasiftReadsBack) {
    const std::filesystem::path folder = freshFolder("headless_save");
    const std::string program = writeProgramFile(folder, "greeting", TYPE_BASIC);
    const std::vector<char> body = fileBytes(std::string(PROGRAM_DIR "/greeting.bin"));
    char command[48];
    std::snprintf(command, sizeof command, "SYSTEM\nSAVE 8000 %04X HELLO\n",
                  static_cast<unsigned>(0x8000 + body.size()));
    const ChildResult result = runChild(
        {PELMO_BINARY, "--headless", "--frames", "700", "--record", "saved.wav", "--type", command, program},
        {}, folder.string());
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    const ChildResult sifted = runChild({DATASIFT_BINARY, "saved.wav"}, {}, folder.string());
    ASSERT_EQ(sifted.exitCode, 0) << sifted.output << sifted.errors;
    const std::vector<char> file = fileBytes((folder / "saved.VZ").string());
    ASSERT_EQ(file.size(), VZ_HEADER_SIZE + body.size()) << sifted.output;
    const VzHeader header = parseVzHeader(reinterpret_cast<const uint8_t*>(file.data()));
    EXPECT_EQ(header.type, TYPE_MACHINE_CODE);
    EXPECT_EQ(header.startAddress, 0x8000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.name.data())), "HELLO");
    EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + VZ_HEADER_SIZE));
}

} // namespace
