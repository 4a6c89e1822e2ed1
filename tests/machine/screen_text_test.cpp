// The screen as text: each kind of cell as its characters, and both modes as whole screens.
#include "machine_fixture.h"

#include "machine/screen_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Codes below 0x40 are the normal characters; 0x40 to 0x7F are their inverse forms, with letters
// in lower case and the others unchanged. From 0x80 the low four bits light the quadrants: 8 upper
// left, 4 upper right, 2 lower left, 1 lower right. The bits above them do not alter the shape:
// 0x9A gives the same left half as 0x8A.
TEST(ScreenText, EachKindOfCellReadsAsItsCharacter) {
    struct Case {
        uint8_t code;
        const char* text;
    };
    const Case cases[] = {
        {0x00, "@"},      {0x01, "A"},      {0x1A, "Z"},      {0x1B, "["},      {0x1D, "]"},
        {0x1E, "\u2191"}, {0x1F, "\u2190"}, {0x20, " "},      {0x21, "!"},      {0x30, "0"},
        {0x3F, "?"},      {0x41, "a"},      {0x5A, "z"},      {0x40, "@"},      {0x60, " "},
        {0x70, "0"},      {0x5E, "\u2191"}, {0x80, " "},      {0x8F, "\u2588"}, {0xFF, "\u2588"},
        {0x88, "\u2598"}, {0x84, "\u259D"}, {0x82, "\u2596"}, {0x81, "\u2597"}, {0x8C, "\u2580"},
        {0x83, "\u2584"}, {0x8A, "\u258C"}, {0x85, "\u2590"}, {0x89, "\u259A"}, {0x86, "\u259E"},
        {0x8E, "\u259B"}, {0x8D, "\u259C"}, {0x8B, "\u2599"}, {0x87, "\u259F"}, {0x9A, "\u258C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenCharacter(c.code), c.text) << "code 0x" << std::hex << int{c.code};
}

TEST(ScreenText, TextModeIsSixteenFullLines) {
    powerOnForTest();
    uint8_t* video = videoRam(machine);
    // 16 lines of 32 cells; the fill is 0x20 because code 0 would read as "@".
    std::memset(video, 0x20, 512);
    const uint8_t ready[] = {0x12, 0x05, 0x01, 0x04, 0x19}; // READY
    std::memcpy(video, ready, sizeof ready);
    video[32] = 0x3E; // '>'
    video[33] = 0x60; // the cursor, an inverse space
    video[511] = 0x8F;
    machine.outputLatch = 0;
    // Trailing spaces are kept, so 5 letters take 27 spaces to fill the 32 columns.
    std::string wanted = "READY" + std::string(27, ' ') + "\n>" + std::string(31, ' ') + "\n";
    for (int line = 2; line < 15; ++line)
        wanted += std::string(32, ' ') + "\n";
    wanted += std::string(31, ' ') + "\u2588\n";
    EXPECT_EQ(screenText(machine), wanted);
}

// A byte holds four points of two bits, the leftmost in the top bits, so 64 rows of 32 bytes make
// 128 by 64 points. Each character covers two by two of them, giving 32 lines of 64.
TEST(ScreenText, GraphicsModeIsThePictureInQuadrants) {
    powerOnForTest();
    uint8_t* video = videoRam(machine);
    std::memset(video, 0, 2048);
    video[0] = 0xC0;            // row 0: point 0 red, points 1-3 background
    video[32] = 0x14;           // row 1: points 1 and 2 yellow
    video[63 * 32 + 31] = 0x03; // the last point
    machine.outputLatch = LATCH_GRAPHICS;
    const std::string text = screenText(machine);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 32u);
    // Point 0 above and point 1 below make the diagonal; point 2 below lights the next character's
    // lower left. Red and yellow both count simply as lit.
    EXPECT_EQ(lines[0], "\u259A\u2596" + std::string(62, ' '));
    EXPECT_EQ(lines[31], std::string(63, ' ') + "\u2597");
    for (int line = 1; line < 31; ++line)
        EXPECT_EQ(lines[line], std::string(64, ' ')) << "line " << line;
}

} // namespace
