/*
 * Stands in for the host of the global machine: it answers key reads from hostKeys and counts the
 * frames it is given. MachineTest::SetUp clears that bookkeeping, hooks the two functions into a
 * fresh host record and only then powers the machine on with generated ROM and font images. A test
 * then changes hostKeys or failingReads and reads the counters.
 */
#include "machine_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

VzMachine machine;
uint8_t hostKeys[256];
int failingReads;
int keyboardReads;
int framesShown;
const uint32_t* lastFrameShown;

namespace {

// A failing read is counted too and leaves keyState as it was; with failingReads at 2, the third
// call is the first to copy keys.
int32_t readTestKeys(void*, uint8_t* keyState) {
    ++keyboardReads;
    if (failingReads > 0) {
        --failingReads;
        return -2147024866; // DIERR_INPUTLOST
    }
    std::memcpy(keyState, hostKeys, sizeof hostKeys);
    return 0;
}

void showTestFrame(void*, const uint32_t* pixels) {
    ++framesShown;
    lastFrameShown = pixels;
}

// The i >> 8 term tells the pages apart: byte 0 is 3, byte 256 is 4.
std::vector<uint8_t> makeRom() {
    std::vector<uint8_t> rom(16384);
    for (std::size_t i = 0; i < rom.size(); ++i)
        rom[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + 3);
    return rom;
}

std::vector<uint8_t> makeFont() {
    std::vector<uint8_t> font(3072);
    for (int n = 0; n < 256; ++n) {
        uint8_t* glyph = &font[12 * n];
        glyph[0] = static_cast<uint8_t>(n);
        glyph[1] = 0x01; // leftmost pixel only
        glyph[2] = 0x80; // rightmost pixel only
        glyph[3] = 0xFF; // a full row
        // One bit wanders with the code and the row: row 4 is 0x18 for code 0 and 0x38 for code 1.
        for (int k = 4; k < 10; ++k)
            glyph[k] = static_cast<uint8_t>(0x18 | 1 << (n + k) % 8);
        glyph[10] = static_cast<uint8_t>(~n);
        glyph[11] = 0x00; // an empty bottom row
    }
    return font;
}

} // namespace

const std::vector<uint8_t> testRom = makeRom();
const std::vector<uint8_t> testFont = makeFont();

void powerOnForTest(VzMachine& m) {
    MachineFiles files;
    files.romPath = scratchPath("absent.rom");
    files.fontPath = scratchPath("absent.fnt");
    files.romFallback = testRom;
    files.fontFallback = testFont;
    powerOnMachine(m, files);
}

std::string scratchPath(const std::string& name) {
    // Null outside a running test, so this cannot be used in static initialisers.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::path(SCRATCH_DIR) / (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string describeCpu(const CpuState& s) {
    char text[200];
    std::snprintf(
        text, sizeof text,
        "AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X PC=%04X SP=%04X AF'=%04X BC'=%04X DE'=%04X "
        "HL'=%04X IFF=%02X I=%02X budget=%d/%d",
        s.AF, s.BC, s.DE, s.HL, s.IX, s.IY, s.PC, s.SP, s.AF2, s.BC2, s.DE2, s.HL2, s.IFF, s.I, s.cycleBudget,
        s.cyclesPerFrame);
    return text;
}

// Only what describeCpu prints is compared, so a new field of CpuState has to be added there to
// count.
bool sameCpu(const CpuState& a, const CpuState& b) {
    return describeCpu(a) == describeCpu(b);
}

void MachineTest::SetUp() {
    std::memset(hostKeys, 0, sizeof hostKeys);
    std::memset(machine.keyState, 0, sizeof machine.keyState);
    failingReads = 0;
    keyboardReads = 0;
    framesShown = 0;
    lastFrameShown = nullptr;
    runningMachine = &machine;
    machine.host = MachineHost{};
    machine.host.readKeyboardState = readTestKeys;
    machine.host.showFrame = showTestFrame;
    powerOnForTest();
}
