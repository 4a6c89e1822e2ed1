// The embedded images themselves: their sizes and the rules the character generator's derived
// codes follow.
#include "rom/open_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr int ROWS = 12;

bool fontPixel(int code, int row, int column) {
    return (openFontImage()[code * ROWS + row] >> column & 1) != 0;
}

TEST(OpenImages, Sizes) {
    EXPECT_EQ(openRomImage().size(), 16384u);
    EXPECT_EQ(openFontImage().size(), 3072u);
}

// Codes 128-255: bit 3 lights the top left quarter, bit 2 the top right, bit 1 the bottom
// left, bit 0 the bottom right; the top half is rows 0-5, the left half columns 0-3.
TEST(OpenImages, SemigraphicCodesLightTheirQuarters) {
    for (int code = 128; code < 256; ++code) {
        for (int row = 0; row < ROWS; ++row) {
            for (int column = 0; column < 8; ++column) {
                const int quarterBit = (row < 6 ? 2 : 0) + (column < 4 ? 1 : 0);
                const bool wanted = (code >> quarterBit & 1) != 0;
                ASSERT_EQ(fontPixel(code, row, column), wanted)
                    << "code " << code << " row " << row << " column " << column;
            }
        }
    }
}

TEST(OpenImages, CodesFrom64AreTheFirst64Inverted) {
    const auto font = openFontImage();
    for (int i = 0; i < 64 * ROWS; ++i) {
        ASSERT_EQ(font[64 * ROWS + i], static_cast<uint8_t>(~font[i]))
            << "code " << 64 + i / ROWS << " row " << i % ROWS;
    }
}

// Catches slips in the glyph art: a blank or duplicated character among codes 0-63.
TEST(OpenImages, DrawnGlyphsAreDistinctAndOnlySpaceIsBlank) {
    const auto font = openFontImage();
    std::set<std::vector<uint8_t>> seen;
    for (int code = 0; code < 64; ++code) {
        const std::vector<uint8_t> glyph(font.begin() + code * ROWS, font.begin() + (code + 1) * ROWS);
        bool blank = true;
        for (uint8_t row : glyph)
            blank = blank && row == 0;
        EXPECT_EQ(blank, code == 32) << "code " << code;
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats an earlier glyph";
    }
}

} // namespace
