/*
 * Drives one global machine through simulated key presses and reads the results back from its
 * video memory. Booting clears the key state, installs readHostKeys as the keyboard hook and
 * powers the machine on. After that, typing changes hostKeys and runs frames so that the ROM's
 * scan sees each change. The machine outlives a single test, so a test boots before it types or
 * reads the screen.
 */
#include "rom_session.h"

#include "format/vz_program_file.h"
#include "machine/key_legend.h"
#include "rom/open_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

VzMachine machine;
uint8_t hostKeys[256];

namespace {

int32_t readHostKeys(void*, uint8_t* keyState) {
    std::memcpy(keyState, hostKeys, sizeof hostKeys);
    return 0;
}

constexpr int BOOT_FRAMES = 10;

std::filesystem::path scratchFolder() {
    // Null outside a running test, so booting and writing files belong in a test body or its
    // fixture's SetUp.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::path(SCRATCH_DIR) / (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

void bootOpenBasic() {
    std::memset(hostKeys, 0, sizeof hostKeys);
    std::memset(machine.keyState, 0, sizeof machine.keyState);
    MachineFiles files;
    files.romPath = (scratchFolder() / "vzrom.v20").string();
    files.fontPath = (scratchFolder() / "vz200.fnt").string();
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    runningMachine = &machine;
    // Drops hooks an earlier test installed, such as a cassette; the keyboard hook must therefore
    // be set after it.
    machine.host = MachineHost{};
    machine.host.readKeyboardState = readHostKeys;
    powerOnMachine(machine, files);
    runFrames(BOOT_FRAMES);
}

void bootOpenRom() {
    bootOpenBasic();
    typeText("SYSTEM\n");
    runFrames(BOOT_FRAMES);
}

void runFrames(int count) {
    for (int i = 0; i < count; ++i)
        runMachineFrame(machine, true);
}

void holdKey(uint8_t key, int frames) {
    hostKeys[key] = 0x80;
    runFrames(frames);
    hostKeys[key] = 0;
}

void typeText(const std::string& text) {
    for (char character : text) {
        KeyStroke stroke{};
        if (character == '\b') {
            stroke = {DIK_BACK, false};
        } else {
            // A failed ASSERT returns from typeText only: the rest of the text stays untyped and
            // the caller carries on.
            ASSERT_TRUE(keyStrokeFor(character, stroke)) << "no VZ key types '" << character << "'";
        }
        if (stroke.shift) hostKeys[DIK_LSHIFT] = 0x80;
        holdKey(stroke.key, KEY_DOWN_FRAMES);
        hostKeys[DIK_LSHIFT] = 0;
        // The gap lets the ROM see a release between equal letters; a character takes 3 + 3
        // frames, so "CLS\n" takes 24.
        runFrames(KEY_UP_FRAMES);
    }
}

std::string screenRow(int row) {
    static const char codeCharacters[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ !\"#$%&'()*+,-./0123456789:;<=>?";
    std::string text;
    for (int column = 0; column < 32; ++column) {
        const uint8_t code = videoRam(machine)[row * 32 + column];
        text += code < 64 ? codeCharacters[code] : code < 128 ? '|' : '~';
    }
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    return text.erase(text.find_last_not_of(' ') + 1);
}

std::string screenText() {
    std::string text;
    std::string blankRows;
    for (int row = 0; row < 16; ++row) {
        const std::string line = screenRow(row);
        if (line.empty()) {
            blankRows += "\n";
            continue;
        }
        // Blank rows are held back until a later row has text: "A" in row 0 and "B" in row 3 give
        // "A\n\n\nB\n".
        text += blankRows + line + "\n";
        blankRows.clear();
    }
    return text;
}

std::string withoutCursor(std::string text) {
    std::erase(text, '|');
    return text;
}

std::string writeVzFile(const std::string& name, uint8_t type, uint16_t start, const std::string& bodyPath) {
    std::ifstream bodyFile(bodyPath, std::ios::binary);
    const std::vector<char> body{std::istreambuf_iterator<char>(bodyFile), std::istreambuf_iterator<char>()};
    VzHeader header{};
    header.magic = VZ_MAGIC;
    // A longer name is cut in the header, while the file's path keeps it whole.
    std::memcpy(header.name.data(), name.data(), std::min(name.size(), VZ_NAME_SIZE));
    header.type = type;
    header.startAddress = start;
    const auto headerBytes = encodeVzHeader(header);
    const std::string path = (scratchFolder() / (name + ".vz")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(headerBytes.data()), headerBytes.size());
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    return path;
}
