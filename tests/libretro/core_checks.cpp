/*
 * Runs pelmo with the same frame count and compares its picture and sound with what the test front
 * end has gathered from the core. The comparison helpers return text, empty for a match, so a
 * failed expectation prints the first difference. Sound is compared from the first sample, so
 * frontEnd.sound must still hold everything since the start when expectPelmoAt is called.
 */
#include "core_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Turns a pixel's index into its column and row: index 645 is pixel (5, 2).
constexpr int WIDTH = 320;

} // namespace

std::string LibretroTest::put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (folder.path / name).string();
    putFile(path, bytes);
    return path;
}

std::string frameDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted) {
    if (got.size() != wanted.size())
        return "frame of " + std::to_string(got.size()) + " pixels, wanted " + std::to_string(wanted.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The top byte of an XRGB8888 pixel carries no colour, so it is masked out.
        if ((got[i] & 0xFFFFFF) != (wanted[i] & 0xFFFFFF)) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel (%zu, %zu) is %06X, wanted %06X", i % WIDTH, i / WIDTH,
                          got[i] & 0xFFFFFF, wanted[i] & 0xFFFFFF);
            return text;
        }
    }
    return "";
}

std::string soundDifference(const std::vector<int16_t>& got, const std::vector<int16_t>& wanted) {
    // The shared samples come first, so a wrong sample is reported ahead of a difference in
    // length.
    const std::size_t common = std::min(got.size(), wanted.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (got[i] != wanted[i])
            return "sample " + std::to_string(i) + " is " + std::to_string(got[i]) + ", wanted " +
                   std::to_string(wanted[i]);
    }
    if (got.size() != wanted.size())
        return std::to_string(got.size()) + " samples, wanted " + std::to_string(wanted.size());
    return "";
}

std::vector<int16_t> leftChannel(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> left;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        EXPECT_EQ(stereo[i], stereo[i + 1]) << "the two channels differ at sample " << i / 2;
        left.push_back(stereo[i]);
    }
    return left;
}

void expectPelmoAt(const std::string& folder, int frames, const std::vector<std::string>& arguments) {
    const PelmoResult pelmo = runPelmo(folder, frames, arguments);
    // A fatal failure returns from this function only; the calling test goes on.
    ASSERT_TRUE(pelmo.ran) << pelmo.errors;
    EXPECT_EQ(frameDifference(frontEnd.frame, pelmo.frame), "") << "after " << frames << " frames";
    EXPECT_EQ(soundDifference(leftChannel(frontEnd.sound), pelmo.speaker), "")
        << "after " << frames << " frames";
}

std::vector<uint8_t> stateFile(std::vector<uint8_t> serialized) {
    // The file ends in its CRC, which may itself end in zero bytes: the END section's tag marks it.
    const uint8_t end[4] = {'E', 'N', 'D', ' '};
    // The last match is taken, since earlier data may hold the same four bytes. The section is 12
    // bytes, tag first and CRC last: a tag at 5000 leaves 5012 bytes. Without a tag nothing is
    // cut.
    auto tag = std::find_end(serialized.begin(), serialized.end(), end, end + 4);
    if (tag != serialized.end()) serialized.erase(tag + 12, serialized.end());
    return serialized;
}

std::vector<uint8_t> jumpCar() {
    const std::filesystem::path path = std::filesystem::path(VZ_FIXTURE_DIR) / "mc_jumpcar.vz";
    return std::filesystem::exists(path) ? fileBytes(path) : std::vector<uint8_t>{};
}
