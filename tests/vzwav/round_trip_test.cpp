// A VZ file written as a recording by vzwav and decoded again by datasift comes back the same:
// the name field, type, start address and body byte for byte, under the magic "VZFO".
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>

#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Builds a VZ file of 24 header bytes and bodySize body bytes. A name over 17 bytes is cut and a
// shorter one filled with zeros; the start address goes low byte first. The body steps by 37
// modulo 256, so byte 7 is 270 - 256 = 14, and as 37 is odd no value repeats within 256 bytes: a
// lost or shifted byte shows.
std::vector<uint8_t> vzFile(const std::string& name, uint8_t type, uint16_t start, std::size_t bodySize) {
    std::vector<uint8_t> file = {'V', 'Z', 'F', 'O'};
    for (std::size_t i = 0; i < 17; ++i)
        file.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    file.push_back(type);
    file.push_back(static_cast<uint8_t>(start));
    file.push_back(static_cast<uint8_t>(start >> 8));
    for (std::size_t i = 0; i < bodySize; ++i)
        file.push_back(static_cast<uint8_t>(i * 37 + 11));
    return file;
}

// Writes original as a recording with the vzwav options, decodes it, and compares.
void expectRoundTrip(const std::vector<uint8_t>& original, const std::vector<std::string>& options,
                     const std::string& label) {
    SCOPED_TRACE(label);
    ScratchFolder scratch;
    putFile(scratch.path / "in.vz", original);
    std::vector<std::string> arguments = options;
    arguments.push_back("in.vz");
    arguments.push_back("rec.wav");
    const ToolRun written = runTool(VZWAV_PATH, scratch.path, arguments);
    ASSERT_EQ(written.exitStatus, 0) << written.errors;
    const ToolRun decoded = runTool(DATASIFT_PATH, scratch.path, {"rec.wav"});
    ASSERT_EQ(decoded.exitStatus, 0) << decoded.out;
    std::vector<uint8_t> wanted = original;
    // datasift writes its own magic whatever the original had, so only these four bytes are
    // replaced before comparing.
    std::copy_n("VZFO", 4, wanted.begin());
    EXPECT_EQ(fileBytes(scratch.path / "rec.VZ"), wanted);
}

TEST(VzwavRoundTrip, MadeUpFilesAtSeveralRates) {
    const std::vector<uint8_t> basic = vzFile("ABCDEFGHIJKLMNOPQ", 0xF0, 0x7AE9, 700);
    const std::vector<uint8_t> empty = vzFile("E", 0xF1, 0xFFFF, 0);
    // 0x100 bytes reach from 0xFF00 to 0xFFFF; the other 0x80 of the 0x180 run past the top of the
    // 16-bit address space.
    const std::vector<uint8_t> wrapping = vzFile("WRAP AROUND", 0xF2, 0xFF00, 0x180);
    for (const auto& rate : {"11025", "22050", "44100"}) {
        expectRoundTrip(basic, {std::string("--rate=") + rate}, std::string("basic at ") + rate);
    }
    expectRoundTrip(empty, {}, "empty body");
    expectRoundTrip(wrapping, {"--short", "5", "--long", "11", "--leader", "120"}, "body past 0xFFFF");
}

TEST(VzwavRoundTrip, RealProgramFiles) {
    const char* given = std::getenv("VZ_FIXTURES");
    const fs::path dir = given ? fs::path(given) : fs::path(FIXTURE_DIR);
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no real VZ files at " << dir << " (set VZ_FIXTURES to their folder)";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".vz") continue;
        // A failed ASSERT in there ends only that call, so the remaining files are still tried.
        expectRoundTrip(fileBytes(entry.path()), {}, entry.path().filename().string());
        ++files;
    }
    // A folder that exists but holds no .vz file fails here instead of passing with nothing
    // tested.
    EXPECT_GT(files, 0);
}

} // namespace
