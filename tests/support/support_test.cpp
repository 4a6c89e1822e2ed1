/*
 * Checks that pictures survive writing and reading as PNG, that faults are reported with their
 * reason, and that the golden checks pass, fail and rewrite as their environment switch says.
 * Pictures come from a formula, so a wrong pixel can be traced to its coordinates. PNG variants
 * that writePng does not produce are put together by hand, chunk by chunk, or made by damaging a
 * good file. Each golden test sets or clears the switch before its first check, so a value
 * inherited from the shell cannot change the outcome.
 */
#include "golden_image.h"
#include "png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Shared by the tests, whose file names differ from test to test so that none reads what another
// left behind.
const std::string scratch = SCRATCH_DIR;

// A picture in which neighbouring pixels differ in every channel, so that any mix-up of
// channels, rows or columns shows.
std::vector<uint32_t> testPicture(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Pixel (3, 5) has red 3 * 37 + 5 = 116, green 5 * 11 + 3 = 58 and blue 3 ^ 25 = 26, which
    // makes 0xFF743A1A. Alpha is opaque because readPng returns it so, and the tests compare whole
    // words.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = 0xFF000000u | uint32_t(x * 37 + y) % 256 << 16 |
                                    uint32_t(y * 11 + 3) % 256 << 8 | uint32_t(x ^ y * 5) % 256;
    return pixels;
}

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// PNG stores its numbers with the highest byte first: 320 becomes 00 00 01 40.
void putWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data, hence the
// joined body. An empty chunk such as IEND has length 0 and a checksum over its four type letters.
void putChunk(std::vector<uint8_t>& out, const std::string& type, const std::vector<uint8_t>& data) {
    putWord(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putWord(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// The PNG row filters by number, with 0 predicting nothing. Working in int keeps left + up from
// wrapping at 256, which would spoil the average.
int predictor(int filter, int left, int up, int upLeft) {
    switch (filter) {
    case 1: return left;
    case 2: return up;
    case 3: return (left + up) / 2;
    case 4: {
        // The Paeth filter picks the neighbour closest to left + up - upLeft. For left 10, up 20
        // and upLeft 12 the estimate is 18 and the distances are 8, 2 and 6, so up is chosen. Ties
        // go to left, then up, and the order must match the decoder's or the row comes back wrong.
        const int p = left + up - upLeft, a = std::abs(p - left), b = std::abs(p - up),
                  c = std::abs(p - upLeft);
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
    }
    default: return 0;
    }
}

// An RGBA PNG as another program might write it: row y uses filter (y % 5), an unknown chunk
// comes before the image data, and the data is split over two IDAT chunks (which must follow
// each other).
std::vector<uint8_t> foreignPng(const std::vector<uint32_t>& pixels, int width, int height) {
    const int channels = 4;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    // plain holds the RGBA bytes; filtered has one more byte per row for the filter number. A 9 x
    // 10 picture takes 360 and 370 bytes.
    std::vector<uint8_t> plain(rowBytes * height), filtered;
    for (int i = 0; i < width * height; ++i) {
        const uint32_t p = pixels[i];
        plain[i * 4] = p >> 16 & 0xFF, plain[i * 4 + 1] = p >> 8 & 0xFF, plain[i * 4 + 2] = p & 0xFF;
        plain[i * 4 + 3] = 0x80; // alpha is dropped on reading
    }
    for (int y = 0; y < height; ++y) {
        const int filter = y % 5;
        filtered.push_back(static_cast<uint8_t>(filter));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Left means the same channel of the previous pixel, four bytes back. Neighbours
            // outside the picture count as 0. They are taken from plain, not filtered, because the
            // decoder predicts from bytes it has already restored.
            const int left = i >= 4 ? plain[y * rowBytes + i - 4] : 0;
            const int up = y > 0 ? plain[(y - 1) * rowBytes + i] : 0;
            const int upLeft = y > 0 && i >= 4 ? plain[(y - 1) * rowBytes + i - 4] : 0;
            // The difference wraps modulo 256: a byte of 5 predicted as 10 is stored as 251, and
            // adding 10 again gives 5.
            filtered.push_back(
                static_cast<uint8_t>(plain[y * rowBytes + i] - predictor(filter, left, up, upLeft)));
        }
    }
    // compressBound gives the worst case to allocate; compress then sets packedSize to the length
    // used, and the resize cuts off the unused tail before the data is split.
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()));
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, header;
    putWord(header, static_cast<uint32_t>(width));
    putWord(header, static_cast<uint32_t>(height));
    // Eight bits per channel, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(file, "IHDR", header);
    putChunk(file, "tEXt", {'a', 0, 'b'});
    const std::size_t half = packed.size() / 2;
    // The cut may fall anywhere in the compressed stream, since a decoder joins the IDAT chunks
    // before unpacking; with an odd size the second chunk gets the extra byte.
    putChunk(file, "IDAT", {packed.begin(), packed.begin() + half});
    putChunk(file, "IDAT", {packed.begin() + half, packed.end()});
    putChunk(file, "IEND", {});
    return file;
}

// Holds the update switch at one value for a scope, with a null pointer meaning unset. The
// destructor clears the variable whatever it held before.
struct GoldenEnvironment {
    explicit GoldenEnvironment(const char* value) {
        if (value)
            setenv("PELMO_UPDATE_GOLDEN", value, 1);
        else
            unsetenv("PELMO_UPDATE_GOLDEN");
    }
    ~GoldenEnvironment() { unsetenv("PELMO_UPDATE_GOLDEN"); }
};

TEST(PngImage, WritesAndReadsBackEveryPixel) {
    // The sides are unequal and odd, so swapped dimensions or a wrong row length cannot go
    // unnoticed.
    const auto pixels = testPicture(37, 23);
    const std::string path = scratch + "/roundtrip.png";
    std::string error;
    ASSERT_TRUE(writePng(path, pixels.data(), 37, 23, error)) << error;
    PixelImage image;
    ASSERT_TRUE(readPng(path, image, error)) << error;
    EXPECT_EQ(image.width, 37);
    EXPECT_EQ(image.height, 23);
    EXPECT_EQ(image.pixels, pixels);
}

TEST(PngImage, WriteFailuresAreReported) {
    const auto pixels = testPicture(8, 8);
    // Two ways to fail: /dev/full can be opened but stores nothing, and a path in a missing folder
    // cannot be opened at all. The device is skipped on systems that lack it.
    for (const std::string& path : {std::string("/dev/full"), scratch + "/no/such/folder/x.png"}) {
        if (path == "/dev/full" && !std::filesystem::exists(path)) continue;
        std::string error;
        EXPECT_FALSE(writePng(path, pixels.data(), 8, 8, error)) << path;
        // rfind from position 0 can match only at the start, so this tests the beginning of the
        // message.
        EXPECT_EQ(error.rfind(path + ": cannot write the file: ", 0), 0u) << error;
    }
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"))
            << "a failed write must not remove its target";
    }
}

TEST(PngImage, FlatFramesStaySmall) {
    // A black border around a chequered field of 8 x 12 pixel blocks in two colours. As raw RGB
    // the frame takes 320 * 240 * 3 = 230400 bytes, so the limit below asks for compression by
    // more than 56 times.
    std::vector<uint32_t> frame(320 * 240, 0xFF000000u);
    for (int y = 24; y < 216; ++y)
        for (int x = 32; x < 288; ++x)
            frame[y * 320 + x] = (x / 8 + y / 12) % 2 ? 0xFF18E000u : 0xFF004000u;
    const std::string path = scratch + "/flat.png";
    std::string error;
    ASSERT_TRUE(writePng(path, frame.data(), 320, 240, error)) << error;
    EXPECT_LT(std::filesystem::file_size(path), 4096u);
}

TEST(PngImage, ReadsEveryRowFilterAndRgba) {
    // Ten rows use each of the five filters twice. The file's alpha is 0x80, so equality also
    // shows that the colours were not blended with a background.
    const auto pixels = testPicture(9, 10);
    const std::string path = scratch + "/foreign.png";
    writeBytes(path, foreignPng(pixels, 9, 10));
    PixelImage image;
    std::string error;
    ASSERT_TRUE(readPng(path, image, error)) << error;
    EXPECT_EQ(image.pixels, pixels);
}

TEST(PngImage, RefusesMissingAndDamagedFiles) {
    const auto pixels = testPicture(8, 8);
    const std::string good = scratch + "/good.png";
    std::string error;
    ASSERT_TRUE(writePng(good, pixels.data(), 8, 8, error)) << error;
    const auto bytes = fileBytes(good);

    auto flipped = bytes;
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_NE(text.find("IDAT"), std::string::npos);
    // The chunk type takes four bytes and the zlib header two, so offset 6 is the first byte of
    // compressed data. The chunk's checksum is left as it was and no longer fits.
    flipped[text.find("IDAT") + 6] ^= 0x01; // inside the image data
    auto cut = bytes;
    // IEND takes 12 bytes, so the cut also removes the checksum of the image data and its last
    // four bytes.
    cut.resize(bytes.size() - 20);
    auto notPng = bytes;
    notPng[1] = 'Q';
    auto paletted = bytes;
    // The IHDR data starts at 16, after the signature (8), the length (4) and the type (4), and
    // its tenth byte is the colour type. The checksum covers the 17 bytes from 12 and is stored at
    // 29. It is recomputed so that reading gets as far as the missing palette instead of stopping
    // at a bad checksum.
    paletted[16 + 9] = 3; // colour type in IHDR, with the chunk's checksum made right again
    const uint32_t headerCrc = static_cast<uint32_t>(crc32(0, paletted.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        paletted[29 + i] = static_cast<uint8_t>(headerCrc >> (24 - 8 * i));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"flipped", flipped, "IDAT: "},
        {"cut", cut, "Read Error"},
        {"not_png", notPng, "Not a PNG file"},
        {"paletted", paletted, "Missing PLTE"},
    };
    for (const Case& c : cases) {
        const std::string path = scratch + "/" + c.name + ".png";
        writeBytes(path, c.bytes);
        PixelImage image;
        EXPECT_FALSE(readPng(path, image, error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos)
            << c.name << ": got \"" << error << "\", wanted \"" << c.fault << "\"";
    }
    PixelImage image;
    EXPECT_FALSE(readPng(scratch + "/no_such.png", image, error));
    EXPECT_NE(error.find("no_such.png: No such file or directory"), std::string::npos) << error;
}

TEST(GoldenImage, NamesTheFirstDifferingPixelAndKeepsThePicture) {
    GoldenEnvironment noUpdate(nullptr);
    auto pixels = testPicture(16, 12);
    const std::string golden = scratch + "/golden_mismatch.png";
    std::string error;
    ASSERT_TRUE(writePng(golden, pixels.data(), 16, 12, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(pixels.data(), 16, 12, golden, scratch));

    // Taken before the pixel is overwritten, because the message has to quote the golden value.
    // The second change is at (15, 11), the last pixel, so the count must reach the very end.
    const uint32_t wanted = pixels[5 * 16 + 3];
    pixels[5 * 16 + 3] = 0xFF123456u;
    pixels[11 * 16 + 15] = 0xFF000000u;
    const std::string actual = scratch + "/golden_mismatch.actual.png";
    // Removes a picture left by an earlier run, so the one read below must come from this check.
    std::filesystem::remove(actual);
    const testing::AssertionResult result = matchesGoldenImage(pixels.data(), 16, 12, golden, scratch);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    char expected[80];
    std::snprintf(expected, sizeof expected,
                  "2 pixel(s) differ; first at (3, 5): got 0xFF123456, wanted 0x%08X", wanted);
    EXPECT_NE(message.find(expected), std::string::npos)
        << "got \"" << message << "\", wanted it to hold \"" << expected << "\"";

    PixelImage kept;
    ASSERT_TRUE(readPng(actual, kept, error)) << error;
    EXPECT_EQ(kept.pixels, pixels);

    // The difference picture: magenta where the pixels differ, the rest at a quarter brightness.
    PixelImage difference;
    ASSERT_TRUE(readPng(scratch + "/golden_mismatch.diff.png", difference, error)) << error;
    EXPECT_NE(message.find("golden_mismatch.diff.png"), std::string::npos) << message;
    for (int i = 0; i < 16 * 12; ++i) {
        const bool differs = i == 5 * 16 + 3 || i == 11 * 16 + 15;
        // Works the dimming out again from the picture made, not from the golden one; outside the
        // two changed pixels they are equal.
        const uint32_t wanted = differs ? 0xFFFF00FFu : 0xFF000000u | (pixels[i] >> 2 & 0x3F3F3F);
        ASSERT_EQ(difference.pixels[i], wanted) << "pixel " << i % 16 << ", " << i / 16;
    }
}

TEST(GoldenImage, SizeMismatchAndMissingGoldenFail) {
    GoldenEnvironment noUpdate(nullptr);
    const auto pixels = testPicture(16, 12);
    const std::string golden = scratch + "/golden_size.png";
    std::string error;
    ASSERT_TRUE(writePng(golden, pixels.data(), 16, 12, error)) << error;
    // 12 x 16 and 16 x 12 both hold 192 pixels, so only comparing the sides themselves can tell
    // them apart.
    const auto smaller = matchesGoldenImage(pixels.data(), 12, 16, golden, scratch);
    EXPECT_FALSE(smaller);
    EXPECT_NE(std::string(smaller.message()).find("picture is 12 x 16, golden image is 16 x 12"),
              std::string::npos)
        << smaller.message();

    const std::string missing = scratch + "/golden_missing.png";
    std::filesystem::remove(missing);
    const auto absent = matchesGoldenImage(pixels.data(), 16, 12, missing, scratch);
    EXPECT_FALSE(absent);
    EXPECT_NE(std::string(absent.message()).find("PELMO_UPDATE_GOLDEN=1"), std::string::npos)
        << absent.message();
    // Without the update switch a missing golden file must stay missing, or the next run would
    // pass against an unchecked picture.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(GoldenImage, UpdateModeRewritesTheGolden) {
    GoldenEnvironment update("1");
    const auto pixels = testPicture(16, 12);
    const std::string golden = scratch + "/golden_update.png";
    // Starts without a golden file, so the check has to create it and cannot pass by finding an
    // equal one.
    std::filesystem::remove(golden);
    EXPECT_TRUE(matchesGoldenImage(pixels.data(), 16, 12, golden, scratch));
    PixelImage written;
    std::string error;
    ASSERT_TRUE(readPng(golden, written, error)) << error;
    EXPECT_EQ(written.pixels, pixels);
}

TEST(GoldenText, NamesTheFirstDifferingLineAndKeepsTheText) {
    GoldenEnvironment noUpdate(nullptr);
    const std::string golden = scratch + "/rows.txt";
    writeBytes(golden, {'a', '\n', 'b', '\n'});
    EXPECT_TRUE(matchesGoldenText("a\nb\n", golden, scratch));
    struct Case {
        const char* text;
        const char* named;
    };
    // Against the golden "a\nb\n": a changed line, a text that ends early, one that runs on, and
    // one that lacks just the final newline.
    const Case cases[] = {
        {"a\nc\n", "line 2: got \"c\", wanted \"b\""},
        {"a\n", "line 2: got \"(end of text)\", wanted \"b\""},
        {"a\nb\nx\n", "line 3: got \"x\", wanted \"(end of text)\""},
        {"a\nb", "the line ends differ"},
    };
    // Each round overwrites rows.actual.txt, so its content must be the text of the current case.
    for (const Case& c : cases) {
        const auto result = matchesGoldenText(c.text, golden, scratch);
        EXPECT_FALSE(result) << c.text;
        EXPECT_NE(std::string(result.message()).find(c.named), std::string::npos) << result.message();
        std::string kept;
        std::ifstream in(scratch + "/rows.actual.txt", std::ios::binary);
        kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.text);
    }
    const auto absent = matchesGoldenText("a\n", scratch + "/no_rows.txt", scratch);
    EXPECT_FALSE(absent);
    EXPECT_NE(std::string(absent.message()).find("PELMO_UPDATE_GOLDEN=1"), std::string::npos)
        << absent.message();

    // Overrides noUpdate, which is still in scope; both destructors clear the variable, so the
    // order in which they run does not matter.
    GoldenEnvironment update("1");
    EXPECT_TRUE(matchesGoldenText("new\n", golden, scratch));
    const auto rewritten = fileBytes(golden);
    EXPECT_EQ(std::string(rewritten.begin(), rewritten.end()), "new\n");
}

} // namespace
