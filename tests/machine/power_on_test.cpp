/*
 * Checks that powering on fills the ROM and font images from files, or from the fallback bytes
 * when a path cannot be used, and leaves the rest of the machine cleared. The file tests set up
 * paths in the scratch folder, pass them to powerOnMachine, then check both the report it returns
 * and the images in the machine. The expected image is worked out from the same bytes that were
 * written or given as fallback, so cutting and padding are checked at each offset. The reset test
 * instead spoils the machine's state first and looks at what power-on put back.
 */
#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/power_on.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace {

using PowerOn = MachineTest;

std::vector<uint8_t> pattern(std::size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    // The product with 13 alone repeats every 256 bytes; the shifted term adds 2 per 256, so a
    // block loaded at the wrong page shows. With seed 1, byte 0 is 1 and byte 256 is 3.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 7));
    return bytes;
}

// Compares an image with the bytes a file of the given contents must give: the file's bytes up
// to the image size, then 255. Names the first differing offset.
testing::AssertionResult holdsFile(const uint8_t* image, std::size_t size, const std::vector<uint8_t>& file) {
    for (std::size_t i = 0; i < size; ++i) {
        // An empty vector therefore asks for 255 throughout; a file of 100 bytes is compared up to
        // offset 99 and padding is wanted from offset 100.
        const uint8_t wanted = i < file.size() ? file[i] : 0xFF;
        if (image[i] != wanted)
            return testing::AssertionFailure()
                   << "offset " << i << ": got " << int(image[i]) << ", wanted " << int(wanted);
    }
    return testing::AssertionSuccess();
}

struct FileCase {
    const char* name;
    std::size_t romSize;
    std::size_t fontSize;
};

TEST_F(PowerOn, ShortExactAndLongFiles) {
    const FileCase cases[] = {
        {"short", 100, 40}, {"exact", 16384, 3072}, {"long", 20000, 5000}, {"empty", 0, 0}};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two seeds differ, so a ROM and a font loaded into each other's place would not
        // match.
        const auto rom = pattern(c.romSize, 1);
        const auto font = pattern(c.fontSize, 2);
        MachineFiles files;
        files.romPath = scratchPath(std::string(c.name) + ".v20");
        files.fontPath = scratchPath(std::string(c.name) + ".fnt");
        files.romFallback = testRom; // must not be used: the files open
        files.fontFallback = testFont;
        writeFile(files.romPath, rom);
        writeFile(files.fontPath, font);
        // Marks the first byte after the ROM. The long file's byte at that offset is 0x81, so
        // neither an overrun nor memory left uncleared can pass for the 0 wanted below.
        machine.memoryImage[ROM_SIZE] = 0x77;
        const PowerOnReport report = powerOnMachine(machine, files);
        EXPECT_EQ(report.romError, "");
        EXPECT_EQ(report.fontError, "");
        // The count stops at the image size and leaves out padding: 100 for the short file, 16384
        // for the long one of 20000, 0 for the empty one, which still counts as opened.
        EXPECT_EQ(report.romBytes, std::min<std::size_t>(c.romSize, ROM_SIZE)) << "what the file held";
        EXPECT_EQ(report.fontBytes, std::min<std::size_t>(c.fontSize, FONT_DATA_SIZE));
        EXPECT_TRUE(holdsFile(machine.memoryImage, ROM_SIZE, rom));
        EXPECT_TRUE(holdsFile(machine.fontData, FONT_DATA_SIZE, font));
        EXPECT_EQ(machine.memoryImage[ROM_SIZE], 0)
            << "a long ROM file reaches past 0x3FFF, or RAM was not cleared";
    }
}

TEST_F(PowerOn, FilesThatCannotBeOpenedAreReportedAndTheFallbackIsUsed) {
    const auto shortRom = pattern(300, 5);
    MachineFiles files;
    files.romPath = scratchPath("missing.v20");
    files.fontPath = scratchPath("missing.fnt");
    // At 300 bytes this is shorter than the ROM image, so the rest must come out as 255.
    files.romFallback = shortRom;
    files.fontFallback = testFont;
    const PowerOnReport report = powerOnMachine(machine, files);
    EXPECT_EQ(report.romError, files.romPath + ": No such file or directory");
    EXPECT_EQ(report.fontError, files.fontPath + ": No such file or directory");
    EXPECT_TRUE(holdsFile(machine.memoryImage, ROM_SIZE, shortRom))
        << "a short fallback is padded like a short file";
    EXPECT_TRUE(holdsFile(machine.fontData, FONT_DATA_SIZE, testFont));
}

TEST_F(PowerOn, WithoutFileOrFallbackTheImagesAreAll255) {
    // Both fallbacks stay at their defaults, which leaves nothing to load once the paths fail.
    MachineFiles files;
    files.romPath = scratchPath("missing.v20");
    files.fontPath = scratchPath("missing.fnt");
    const PowerOnReport report = powerOnMachine(machine, files);
    EXPECT_NE(report.romError, "");
    EXPECT_NE(report.fontError, "");
    EXPECT_TRUE(holdsFile(machine.memoryImage, ROM_SIZE, {}));
    EXPECT_TRUE(holdsFile(machine.fontData, FONT_DATA_SIZE, {}));
    // A font of all 255 lights every pixel of every glyph.
    EXPECT_EQ(machine.glyphAtlas[0], pixelFromColourWord(colourTable[COLOUR_BRIGHT_GREEN]));
}

TEST_F(PowerOn, AFolderInPlaceOfAFileIsReportedNotLoaded) {
    MachineFiles files;
    files.romPath = scratchPath("folder.v20");
    files.fontPath = scratchPath("folder.fnt");
    // An existing folder is no error here, so the test can run again in the same scratch folder.
    std::filesystem::create_directories(files.romPath);
    std::filesystem::create_directories(files.fontPath);
    // Only the ROM gets a fallback, which shows that the two images are handled apart: the font
    // must end up all 255 while the ROM is filled.
    files.romFallback = testRom;
    const PowerOnReport report = powerOnMachine(machine, files);
    EXPECT_EQ(report.romError, files.romPath + ": Is a directory");
    EXPECT_EQ(report.fontError, files.fontPath + ": Is a directory");
    EXPECT_TRUE(holdsFile(machine.memoryImage, ROM_SIZE, testRom));
    EXPECT_TRUE(holdsFile(machine.fontData, FONT_DATA_SIZE, {}));
}

// A FIFO with no writer would block the open for ever: it is refused unopened, like any file
// that is neither a regular file nor a folder.
TEST_F(PowerOn, AFifoIsRefusedWithoutOpeningIt) {
    MachineFiles files;
    files.romPath = scratchPath("fifo.v20");
    files.fontPath = scratchPath("fifo.fnt");
    for (const std::string& path : {files.romPath, files.fontPath}) {
        // mkfifo fails if the name exists, so a FIFO left by an earlier run has to go first.
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    }
    files.romFallback = testRom;
    files.fontFallback = testFont;
    const PowerOnReport report = powerOnMachine(machine, files);
    EXPECT_EQ(report.romError, files.romPath + ": not a regular file");
    EXPECT_EQ(report.fontError, files.fontPath + ": not a regular file");
    EXPECT_TRUE(holdsFile(machine.memoryImage, ROM_SIZE, testRom));
    EXPECT_TRUE(holdsFile(machine.fontData, FONT_DATA_SIZE, testFont));
}

TEST_F(PowerOn, TheFileNamesDefaultToTheWorkingDirectory) {
    const MachineFiles files;
    EXPECT_EQ(files.romPath, "vzrom.v20");
    EXPECT_EQ(files.fontPath, "vz200.fnt");
}

TEST_F(PowerOn, StartsAClearedMachineWithAResetProcessor) {
    // The values set from here on all differ from the power-on state, so a field that power-on
    // skips is caught.
    machine.memoryImage[0x7000] = 0x12;
    machine.memoryImage[0xFFFF] = 0x34;
    machine.outputLatch = 0x18;
    machine.keyboardRows[3] = 0x15;
    machine.cpu.PC = 0x1234;
    machine.cpu.IFF = IFF_1 | IFF_HALT;
    powerOnForTest();
    // The counter is an int because a 16-bit address would wrap to 0 before reaching 65536 and the
    // loop would not end.
    for (int address = ROM_SIZE; address < 65536; ++address)
        ASSERT_EQ(machine.memoryImage[address], 0) << "address " << address;
    EXPECT_EQ(machine.outputLatch, 0);
    // A set bit means a key that is up, so a row of six released keys reads 0x3F.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(machine.keyboardRows[row], 0x3F) << "row " << row << ": every key up";
    EXPECT_EQ(machine.cpu.cyclesPerFrame, 71600);
    // The budget starts at one whole frame, equal to the cycles per frame.
    EXPECT_EQ(machine.cpu.cycleBudget, 71600);
    EXPECT_EQ(machine.cpu.PC, 0);
    EXPECT_EQ(machine.cpu.SP, 0xF000);
    EXPECT_EQ(machine.cpu.IFF, 0) << describeCpu(machine.cpu);
}

} // namespace
