// A VZ file written as a recording by vzwav and decoded again by datasift comes back the same:
// the name field, type, start address and body byte for byte, under the magic "VZFO".
#include <gtest/gtest.h>

#include <filesystem>

#include "run_binary.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> vzFile(const std::string& name, uint8_t type, uint16_t start, std::size_t bodySize) {
    std::vector<uint8_t> file = {'V', 'Z', 'F', 'O'};
    for (std::size_t i = 0; i < 17; ++i) file.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    file.push_back(type);
    file.push_back(static_cast<uint8_t>(start));
    file.push_back(static_cast<uint8_t>(start >> 8));
    for (std::size_t i = 0; i < bodySize; ++i) file.push_back(static_cast<uint8_t>(i * 37 + 11));
    return file;
}

// Writes original as a recording with the vzwav options, decodes it, and compares.
void expectRoundTrip(const std::vector<uint8_t>& original, const std::vector<std::string>& options, const std::string& label) {
    SCOPED_TRACE(label);
    ScratchDirectory scratch;
    writeFile(scratch.path / "in.vz", original);
    std::vector<std::string> arguments = options;
    arguments.push_back("in.vz");
    arguments.push_back("rec.wav");
    RunResult written = runProgramIn(VZWAV_PATH, scratch.path, arguments);
    ASSERT_EQ(written.exitStatus, 0) << written.errors;
    RunResult decoded = runDatasiftIn(scratch.path, {"rec.wav"});
    ASSERT_EQ(decoded.exitStatus, 0) << decoded.console;
    std::vector<uint8_t> wanted = original;
    std::copy_n("VZFO", 4, wanted.begin());
    EXPECT_EQ(firstDifference(readFile(scratch.path / "rec.VZ"), wanted), "");
}

TEST(VzwavRoundTrip, MadeUpFilesAtSeveralRates) {
    const std::vector<uint8_t> basic = vzFile("ABCDEFGHIJKLMNOPQ", 0xF0, 0x7AE9, 700);
    const std::vector<uint8_t> empty = vzFile("E", 0xF1, 0xFFFF, 0);
    const std::vector<uint8_t> wrapping = vzFile("WRAP AROUND", 0xF2, 0xFF00, 0x180);
    for (const auto& rate : {"11025", "22050", "44100"}) {
        expectRoundTrip(basic, {"--rate", rate}, std::string("basic at ") + rate);
    }
    expectRoundTrip(empty, {}, "empty body");
    expectRoundTrip(wrapping, {"--short", "5", "--long", "11", "--leader", "120"}, "body past 0xFFFF");
}

TEST(VzwavRoundTrip, RealProgramFiles) {
    if (!fs::is_directory(FIXTURE_DIR)) GTEST_SKIP() << "no real VZ files at " << FIXTURE_DIR;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(FIXTURE_DIR)) {
        if (entry.path().extension() != ".vz") continue;
        expectRoundTrip(readFile(entry.path()), {}, entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(VzwavRoundTrip, RefusesWhatIsNoVzFile) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "short.vz", {'V', 'Z'});
    EXPECT_EQ(runProgramIn(VZWAV_PATH, scratch.path, {"short.vz", "out.wav"}).exitStatus, 2);
    EXPECT_EQ(runProgramIn(VZWAV_PATH, scratch.path, {"missing.vz", "out.wav"}).exitStatus, 2);
    EXPECT_EQ(runProgramIn(VZWAV_PATH, scratch.path, {"short.vz"}).exitStatus, 1);
    EXPECT_EQ(runProgramIn(VZWAV_PATH, scratch.path, {"--rate", "x", "short.vz", "out.wav"}).exitStatus, 1);
    EXPECT_FALSE(fs::exists(scratch.path / "out.wav"));
}

}  // namespace
