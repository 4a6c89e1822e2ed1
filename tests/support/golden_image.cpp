/*
 * Compares a picture or a text made by a test with its golden file and turns the outcome into a
 * GoogleTest result. Both checks load the golden file and compare first, and look at the update
 * switch only on a mismatch, so matching data leaves the golden file untouched. With the switch
 * on, a mismatch or an unreadable golden file leads to a rewrite and a pass. Otherwise the data
 * made is kept under actualDir, and the failure message is joined from pieces that bring their own
 * leading separator. A failure to keep those files changes the message, not the verdict.
 */
#include "golden_image.h"

#include "png_image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// Pads to eight digits, so 0xFF prints as 0x000000FF; with the prefix and the terminator that
// takes 11 of the 16 bytes.
std::string hexPixel(uint32_t pixel) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", pixel);
    return text;
}

// Only the exact value "1" switches updating on; "0", "true" and an empty value leave it off. The
// environment is read on each call, so a test can change the mode while the process runs.
bool updateRequested() {
    const char* value = std::getenv("PELMO_UPDATE_GOLDEN");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Writes the picture that was made as NAME.actual.png and says where, for the failure message.
std::string keepActual(const uint32_t* pixels, int width, int height, const std::string& goldenPath,
                       const std::string& actualDir) {
    // stem() drops the folder and the last extension: "golden/text_set0.png" becomes
    // "text_set0.actual.png". Golden files with equal stems in different folders therefore share
    // one name in actualDir.
    const std::filesystem::path actual = std::filesystem::path(actualDir) /
                                         (std::filesystem::path(goldenPath).stem().string() + ".actual.png");
    std::string error;
    // The check has already failed by now, so a write error is only added to its message.
    if (!writePng(actual.string(), pixels, width, height, error)) return "; could not keep it: " + error;
    return "; the picture made is in " + actual.string();
}

// A pixel of the difference picture: where both agree, the picture's own pixel at a quarter of
// its brightness, so that the layout stays recognisable; where they differ, magenta.
constexpr uint32_t DIFFERENCE_PIXEL = 0xFFFF00FF;
uint32_t dimmed(uint32_t pixel) {
    // The shift divides each channel by four but pushes its two low bits into the channel below,
    // and the mask clears them: 0xFF80FF40 gives 0xFF203F10. No channel can exceed 0x3F, so a
    // dimmed pixel is never mistaken for magenta.
    return 0xFF000000u | (pixel >> 2 & 0x3F3F3F);
}

// Writes NAME.diff.png, the difference picture of two pictures of the same size.
std::string keepDifference(const uint32_t* pixels, const std::vector<uint32_t>& golden, int width, int height,
                           const std::string& goldenPath, const std::string& actualDir) {
    std::vector<uint32_t> difference(golden.size());
    // Indexes both pictures by the golden one's length, so the caller must have found the sizes
    // equal before calling.
    for (std::size_t i = 0; i < golden.size(); ++i)
        difference[i] = pixels[i] == golden[i] ? dimmed(pixels[i]) : DIFFERENCE_PIXEL;
    const std::filesystem::path path =
        std::filesystem::path(actualDir) / (std::filesystem::path(goldenPath).stem().string() + ".diff.png");
    std::string error;
    if (!writePng(path.string(), difference.data(), width, height, error))
        return "; no difference picture: " + error;
    return ", the differing pixels in magenta in " + path.string();
}

} // namespace

testing::AssertionResult matchesGoldenImage(const uint32_t* pixels, int width, int height,
                                            const std::string& goldenPath, const std::string& actualDir) {
    std::string error;
    PixelImage golden;
    // A missing and a damaged file both give false, with the reason left in error for the message
    // below. The sizes are compared before the pixels because std::equal would otherwise read past
    // the end of a smaller golden picture.
    const bool found = readPng(goldenPath, golden, error);
    // A golden image that still holds the same pixels is left as it is, so that regenerating
    // changes only the files whose pictures changed.
    const bool same =
        found && golden.width == width && golden.height == height &&
        std::equal(pixels, pixels + static_cast<std::size_t>(width) * height, golden.pixels.begin());
    // same is also false for an unreadable golden file or one of another size, so updating creates
    // or replaces those too. A rewrite that fails still fails the check.
    if (updateRequested() && !same) {
        if (!writePng(goldenPath, pixels, width, height, error)) return testing::AssertionFailure() << error;
        return testing::AssertionSuccess() << "rewrote " << goldenPath;
    }
    if (same) return testing::AssertionSuccess();
    if (!found)
        return testing::AssertionFailure() << error << " (run with PELMO_UPDATE_GOLDEN=1 to create it)"
                                           << keepActual(pixels, width, height, goldenPath, actualDir);
    // Has to return before the pixel loop, whose single index is valid for both pictures only when
    // the widths and heights agree. No difference picture is made in this case.
    if (golden.width != width || golden.height != height)
        return testing::AssertionFailure() << goldenPath << ": picture is " << width << " x " << height
                                           << ", golden image is " << golden.width << " x " << golden.height
                                           << keepActual(pixels, width, height, goldenPath, actualDir);

    long differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (pixels[i] == golden.pixels[i]) continue;
            // The old count is zero just once, at the first difference in row order: the topmost
            // row, then the leftmost column. In a picture 16 wide, differences at indexes 83 and
            // 191 give a count of 2 and (3, 5) as the first.
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) return testing::AssertionSuccess();
    const std::size_t first = static_cast<std::size_t>(firstY) * width + firstX;
    return testing::AssertionFailure()
           << goldenPath << ": " << differing << " pixel(s) differ; first at (" << firstX << ", " << firstY
           << "): got " << hexPixel(pixels[first]) << ", wanted " << hexPixel(golden.pixels[first])
           << keepActual(pixels, width, height, goldenPath, actualDir)
           << keepDifference(pixels, golden.pixels, width, height, goldenPath, actualDir);
}

namespace {

// Binary mode keeps line ends as stored, so the comparison is byte for byte. An empty file is read
// successfully as empty text; only a failed open or a read error gives false.
bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, and a full disk may show only then, so the stream's state is
    // tested afterwards.
    out.close();
    return static_cast<bool>(out);
}

// "line N: got "...", wanted "..."" for the first line that differs.
std::string firstDifferingLine(const std::string& got, const std::string& wanted) {
    // Expects unequal texts. getline strips the newline, so "a\nb" and "a\nb\n" yield the same two
    // lines and both end in round three, which leaves the line ends as the difference.
    std::istringstream gotLines(got), wantedLines(wanted);
    std::string a, b;
    for (int line = 1;; ++line) {
        const bool moreGot = static_cast<bool>(std::getline(gotLines, a));
        const bool moreWanted = static_cast<bool>(std::getline(wantedLines, b));
        if (!moreGot && !moreWanted) return "the line ends differ";
        if (!moreGot) a = "(end of text)";
        if (!moreWanted) b = "(end of text)";
        // The flags are tested besides the strings because a real line could itself read "(end of
        // text)".
        if (a != b || !moreGot || !moreWanted)
            return "line " + std::to_string(line) + ": got \"" + a + "\", wanted \"" + b + "\"";
    }
}

} // namespace

testing::AssertionResult matchesGoldenText(const std::string& text, const std::string& goldenPath,
                                           const std::string& actualDir) {
    std::string golden;
    const bool found = readText(goldenPath, golden);
    if (found && golden == text) return testing::AssertionSuccess();
    if (updateRequested()) {
        if (!writeText(goldenPath, text))
            return testing::AssertionFailure() << goldenPath << ": cannot write the file";
        return testing::AssertionSuccess() << "rewrote " << goldenPath;
    }
    // Kept before the two failures are told apart, so both messages can say where the text went.
    const std::filesystem::path actual = std::filesystem::path(actualDir) /
                                         (std::filesystem::path(goldenPath).stem().string() + ".actual.txt");
    const std::string kept = writeText(actual.string(), text) ? "; the text made is in " + actual.string()
                                                              : "; could not keep it in " + actual.string();
    if (!found)
        return testing::AssertionFailure()
               << goldenPath << ": cannot read the file (run with PELMO_UPDATE_GOLDEN=1 "
               << "to create it)" << kept;
    return testing::AssertionFailure() << goldenPath << ": " << firstDifferingLine(text, golden) << kept;
}
