/*
 * The tests put bytes in video memory and a value in the output latch, call composeFrame, and read
 * the picture back from machine.frameBitmap. Nothing in the bitmap changes until composeFrame
 * runs, so each change to memory or latch needs a new call before pixels are looked at. The
 * pictures are judged in three ways: against hand-worked pixels, against referencePixel, which
 * renders the same memory by plain arithmetic, and against stored golden images. All of them work
 * on the one global machine of the fixture, and several tests rely on its starting with zero video
 * memory and a zero latch.
 */
#include "machine_fixture.h"

#include "golden_image.h"
#include "machine/address_space.h"
#include "machine/display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

// The machine's colours as frame pixels (0xFFRRGGBB), from their red, green and blue values.
constexpr uint32_t GREEN = 0xFF00FF00, YELLOW = 0xFFFFFF00, BLUE = 0xFF0000FF, RED = 0xFFFF0000;
constexpr uint32_t BUFF = 0xFFE0E090, CYAN = 0xFF00C0A0, MAGENTA = 0xFFFF00FF, ORANGE = 0xFFF07000;
constexpr uint32_t DARK_GREEN = 0xFF004000, BRIGHT_GREEN = 0xFF00E018;
constexpr uint32_t DARK_ORANGE = 0xFF401000, ORANGE_YELLOW = 0xFFFFC418, BLACK = 0xFF000000;
// The order carries meaning: entries 0 to 3 are the point values of graphics set 0, and entries 0
// to 7 are the block colours of the upper text codes. referencePixel indexes the table both ways,
// so reordering it changes what the tests expect.
constexpr uint32_t PALETTE[12] = {GREEN,   YELLOW, BLUE,       RED,          BUFF,        CYAN,
                                  MAGENTA, ORANGE, DARK_GREEN, BRIGHT_GREEN, DARK_ORANGE, ORANGE_YELLOW};

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The bitmap is stored row by row from the top left, with no padding between rows. Nothing checks
// the range: x must stay below FRAME_WIDTH and y below FRAME_HEIGHT.
uint32_t pixelAt(int x, int y) {
    return machine.frameBitmap[y * FRAME_WIDTH + x];
}

// What the frame must show at (x, y), worked out pixel by pixel from video memory, the latch and
// the font: a second, direct rendering of the picture for the atlas and the copies to match.
uint32_t referencePixel(int x, int y) {
    const bool graphics = (machine.outputLatch & LATCH_GRAPHICS) != 0;
    const bool set1 = (machine.outputLatch & LATCH_COLOUR_SET) != 0;
    // The picture is 256 by 192 pixels, at x 32 to 287 and y 24 to 215. The border follows the
    // colour set in graphics mode but is black in text mode whatever the set.
    if (x < 32 || x >= 288 || y < 24 || y >= 216) return graphics ? (set1 ? BUFF : GREEN) : BLACK;
    const int px = x - 32, py = y - 24;
    if (graphics) {
        // A display row is three frame lines high and has 32 bytes, and each byte covers eight
        // pixels across.
        const uint8_t v = videoRam(machine)[32 * (py / 3) + px / 8];
        // Each point is two pixels wide, and the leftmost sits in the top two bits. For byte 0x1B
        // and px % 8 = 5, the point number is 2, the shift is 2, and 0x1B >> 2 & 3 gives value 2.
        const int point = v >> (6 - 2 * (px % 8 / 2)) & 3;
        // Set 1 needs its own table because its last two values are orange then magenta, while
        // PALETTE holds magenta before orange.
        const uint32_t set1Colours[4] = {BUFF, CYAN, ORANGE, MAGENTA};
        return set1 ? set1Colours[point] : PALETTE[point];
    }
    // Text cells are 8 by 12 pixels, 32 to a row, so 16 rows use the first 512 bytes.
    const uint8_t code = videoRam(machine)[32 * (py / 12) + px / 8];
    // A glyph takes 12 font bytes, one per line. Bit 0 is the leftmost pixel, the opposite way
    // round from the graphics bytes.
    const bool lit = (machine.fontData[12 * code + py % 12] >> (px % 8) & 1) != 0;
    if (!lit) return set1 ? DARK_ORANGE : DARK_GREEN;
    // The last threshold passed wins. Code 145 is above 128 and 144 but not 160, so block is 1,
    // yellow; code 128 passes none and keeps the ordinary text colour; code 255 passes all eight
    // and gets entry 7, orange.
    int block = -1;
    for (int t = 0; t < 8; ++t)
        if (code > 128 + 16 * t) block = t;
    if (block >= 0) return PALETTE[block];
    return set1 ? ORANGE_YELLOW : BRIGHT_GREEN;
}

// Stops at the first differing pixel, so a wholly wrong frame gives one readable message instead
// of one per pixel.
testing::AssertionResult matchesReference() {
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            if (pixelAt(x, y) != referencePixel(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): got " << hex(pixelAt(x, y)) << ", wanted "
                       << hex(referencePixel(x, y));
    return testing::AssertionSuccess();
}

// Calls byteAt with each offset from 0 and stores straight into video memory, not through
// writeMemory. The bitmap still holds the old picture afterwards.
void fillVideo(const std::function<uint8_t(int)>& byteAt) {
    for (int i = 0; i < VIDEO_RAM_SIZE; ++i)
        videoRam(machine)[i] = byteAt(i);
}

using Display = MachineTest;

// Each colour by its red, green and blue values, and a place where the machine shows it: the
// stored word must hold red in its low byte, and the frame pixel there the same three values.
TEST_F(Display, ColourTableHoldsTheMachinesColours) {
    struct Case {
        ColourIndex index;
        const char* name;
        uint32_t red, green, blue;
        uint8_t latch;
        uint8_t video; // the first video byte; the pixel looked at is in its cell
        int x, y;
    };
    const Case cases[] = {
        {COLOUR_GREEN, "green", 0, 255, 0, 0x08, 0x00, 32, 24},             // graphics set 0, value 0
        {COLOUR_YELLOW, "yellow", 255, 255, 0, 0x08, 0x55, 32, 24},         // value 1
        {COLOUR_BLUE, "blue", 0, 0, 255, 0x08, 0xAA, 32, 24},               // value 2
        {COLOUR_RED, "red", 255, 0, 0, 0x08, 0xFF, 32, 24},                 // value 3
        {COLOUR_BUFF, "buff", 224, 224, 144, 0x18, 0x00, 32, 24},           // graphics set 1, value 0
        {COLOUR_CYAN, "cyan", 0, 192, 160, 0x18, 0x55, 32, 24},             // value 1
        {COLOUR_ORANGE, "orange", 240, 112, 0, 0x18, 0xAA, 32, 24},         // value 2
        {COLOUR_MAGENTA, "magenta", 255, 0, 255, 0x18, 0xFF, 32, 24},       // value 3
        {COLOUR_DARK_GREEN, "dark green", 0, 64, 0, 0x00, 0, 32, 24},       // glyph 0, row 0 unlit
        {COLOUR_BRIGHT_GREEN, "bright green", 0, 224, 24, 0x00, 0, 32, 25}, // row 1 lit at the left
        {COLOUR_DARK_ORANGE, "dark orange", 64, 16, 0, 0x10, 0, 32, 24},
        {COLOUR_ORANGE_YELLOW, "orange-yellow", 255, 196, 24, 0x10, 0, 32, 25},
    };
    // A colour added to the table without a case here stops the build.
    static_assert(std::size(cases) == COLOUR_COUNT, "every colour of the table has its case");
    for (const Case& c : cases) {
        // The table and the bitmap order their bytes differently: orange (240, 112, 0) is
        // 0x000070F0 in the table but 0xFFF07000 as a frame pixel, which also has its top byte
        // set.
        EXPECT_EQ(colourTable[c.index], c.blue << 16 | c.green << 8 | c.red)
            << c.name << ": got " << hex(colourTable[c.index]);
        videoRam(machine)[0] = c.video;
        machine.outputLatch = c.latch;
        composeFrame(machine);
        const uint32_t wanted = 0xFF000000u | c.red << 16 | c.green << 8 | c.blue;
        EXPECT_EQ(pixelAt(c.x, c.y), wanted)
            << c.name << " on screen: got " << hex(pixelAt(c.x, c.y)) << ", wanted " << hex(wanted);
    }
}

TEST_F(Display, FramesMatchADirectRenderingInEveryModeAndSet) {
    struct Case {
        const char* name;
        uint8_t latch;
        std::function<uint8_t(int)> video;
    };
    // Multiplying by 7, which shares no factor with 256, takes the 512 text cells through every
    // code twice. Latch 0xE7 sets every bit except the two that choose mode and colour set, so it
    // must look like 0x00; 0xFF must likewise look like 0x18.
    const Case cases[] = {
        {"text, zero memory", 0x00, [](int) { return uint8_t{0}; }},
        {"text set 1, zero memory", 0x10, [](int) { return uint8_t{0}; }},
        {"text, every code", 0x00, [](int i) { return uint8_t(i * 7); }},
        {"text set 1, every code", 0x10, [](int i) { return uint8_t(i * 7); }},
        {"text, unused latch bits", 0xE7, [](int i) { return uint8_t(i); }},
        {"graphics, every byte", 0x08, [](int i) { return uint8_t(i * 5 + i / 32); }},
        {"graphics set 1, every byte", 0x18, [](int i) { return uint8_t(i * 5 + i / 32); }},
        {"graphics set 1, unused latch bits", 0xFF, [](int i) { return uint8_t(i ^ i >> 5); }},
    };
    for (const Case& c : cases) {
        fillVideo(c.video);
        machine.outputLatch = c.latch;
        composeFrame(machine);
        EXPECT_TRUE(matchesReference()) << c.name;
    }
}

TEST_F(Display, EmptyTextScreenShowsGlyphZeroInsideABlackBorder) {
    composeFrame(machine);
    EXPECT_EQ(pixelAt(0, 0), BLACK);
    EXPECT_EQ(pixelAt(319, 239), BLACK);
    EXPECT_EQ(pixelAt(32, 24), DARK_GREEN) << "row 0 of glyph 0 is unlit";
    EXPECT_EQ(pixelAt(32, 25), BRIGHT_GREEN) << "row 1 lights the leftmost pixel";
    EXPECT_EQ(pixelAt(33, 25), DARK_GREEN);
    EXPECT_EQ(pixelAt(287, 214), BRIGHT_GREEN) << "row 10 of glyph 0 is all lit, in the last cell too";
    machine.outputLatch = LATCH_COLOUR_SET;
    composeFrame(machine);
    EXPECT_EQ(pixelAt(0, 0), BLACK) << "the text border stays black in set 1";
    EXPECT_EQ(pixelAt(32, 24), DARK_ORANGE);
    EXPECT_EQ(pixelAt(32, 25), ORANGE_YELLOW);
}

TEST_F(Display, GraphicsPointsAndBorders) {
    videoRam(machine)[0] = 0x1B; // points 0, 1, 2, 3 from the left
    struct Case {
        uint8_t latch;
        uint32_t border;
        uint32_t points[4];
    };
    const Case cases[] = {{0x08, GREEN, {GREEN, YELLOW, BLUE, RED}},
                          {0x18, BUFF, {BUFF, CYAN, ORANGE, MAGENTA}}};
    for (const Case& c : cases) {
        machine.outputLatch = c.latch;
        composeFrame(machine);
        EXPECT_EQ(pixelAt(0, 0), c.border) << "latch " << int(c.latch);
        EXPECT_EQ(pixelAt(319, 239), c.border) << "latch " << int(c.latch);
        for (int q = 0; q < 4; ++q)
            for (int y = 24; y < 27; ++y)
                for (int x = 32 + 2 * q; x < 34 + 2 * q; ++x)
                    EXPECT_EQ(pixelAt(x, y), c.points[q]) << "latch " << int(c.latch) << " at (" << x << ", "
                                                          << y << "): got " << hex(pixelAt(x, y));
        EXPECT_EQ(pixelAt(32, 27), c.points[0]) << "the next display row holds byte 0";
    }
}

TEST_F(Display, BlockColoursOfTheUpperCodes) {
    struct Case {
        uint8_t code;
        uint32_t set0, set1;
    };
    // The codes sit on both sides of block limits: 144 is still green and 145 is yellow. Only code
    // 128 differs between the sets, since a block colour does not depend on the set.
    const Case cases[] = {
        {128, BRIGHT_GREEN, ORANGE_YELLOW},
        {129, GREEN, GREEN},
        {144, GREEN, GREEN},
        {145, YELLOW, YELLOW},
        {160, YELLOW, YELLOW},
        {161, BLUE, BLUE},
        {177, RED, RED},
        {193, BUFF, BUFF},
        {209, CYAN, CYAN},
        {225, MAGENTA, MAGENTA},
        {240, MAGENTA, MAGENTA},
        {241, ORANGE, ORANGE},
        {255, ORANGE, ORANGE},
    };
    for (const Case& c : cases) {
        videoRam(machine)[0] = c.code;
        for (uint8_t latch : {uint8_t{0x00}, LATCH_COLOUR_SET}) {
            machine.outputLatch = latch;
            composeFrame(machine);
            const uint32_t wanted = latch ? c.set1 : c.set0;
            // Row 3 of every test glyph is fully lit; row 11 is unlit.
            EXPECT_EQ(pixelAt(35, 27), wanted)
                << "code " << int(c.code) << " set " << (latch ? 1 : 0) << ": got " << hex(pixelAt(35, 27))
                << ", wanted " << hex(wanted);
            // An unlit pixel keeps the set's dark ground even under a block code; only lit pixels
            // take the block colour.
            EXPECT_EQ(pixelAt(35, 35), latch ? DARK_ORANGE : DARK_GREEN) << "code " << int(c.code);
        }
    }
}

TEST_F(Display, CellsSitWhereTheLayoutPutsThem) {
    // Graphics: byte 0x55 (four yellow points) in the first and the last cell, blue elsewhere.
    fillVideo([](int) { return uint8_t{0xAA}; });
    // Byte 2047 is 32 * 63 + 31, the last byte of the last display row. Its cell covers x 280 to
    // 287 and y 213 to 215, and the checks below look just inside and just outside those edges.
    videoRam(machine)[0] = videoRam(machine)[2047] = 0x55;
    machine.outputLatch = LATCH_GRAPHICS;
    composeFrame(machine);
    EXPECT_EQ(pixelAt(31, 24), GREEN);
    EXPECT_EQ(pixelAt(32, 23), GREEN);
    EXPECT_EQ(pixelAt(32, 24), YELLOW);
    EXPECT_EQ(pixelAt(39, 26), YELLOW);
    EXPECT_EQ(pixelAt(40, 24), BLUE);
    EXPECT_EQ(pixelAt(32, 27), BLUE);
    EXPECT_EQ(pixelAt(280, 213), YELLOW);
    EXPECT_EQ(pixelAt(287, 215), YELLOW);
    EXPECT_EQ(pixelAt(280, 212), BLUE);
    EXPECT_EQ(pixelAt(288, 215), GREEN);
    EXPECT_EQ(pixelAt(287, 216), GREEN);

    // Text: code 255 (orange) in the first and the last cell, code 128 (bright green) elsewhere.
    fillVideo([](int) { return uint8_t{128}; });
    // Cell 511 is 32 * 15 + 31, the bottom right one. Its top line is y 204, as 24 + 15 * 12 =
    // 204.
    videoRam(machine)[0] = videoRam(machine)[511] = 255;
    machine.outputLatch = 0;
    composeFrame(machine);
    EXPECT_EQ(pixelAt(32, 24), ORANGE) << "row 0 of glyph 255 is all lit";
    EXPECT_EQ(pixelAt(32, 23), BLACK);
    EXPECT_EQ(pixelAt(31, 24), BLACK);
    EXPECT_EQ(pixelAt(39, 27), ORANGE);
    EXPECT_EQ(pixelAt(40, 27), BRIGHT_GREEN);
    EXPECT_EQ(pixelAt(32, 39), BRIGHT_GREEN) << "row 3 of the second text row";
    EXPECT_EQ(pixelAt(280, 204), ORANGE);
    EXPECT_EQ(pixelAt(287, 215), DARK_GREEN) << "row 11 of the last cell";
    EXPECT_EQ(pixelAt(287, 216), BLACK);
    EXPECT_EQ(pixelAt(288, 204), BLACK);
}

TEST_F(Display, TextModeShowsOnlyTheFirst512Bytes) {
    fillVideo([](int i) { return uint8_t(i); });
    composeFrame(machine);
    // A copy is needed because the next composeFrame writes into the same bitmap.
    const std::vector<uint32_t> before(machine.frameBitmap, machine.frameBitmap + FRAME_WIDTH * FRAME_HEIGHT);
    std::memset(videoRam(machine) + 512, 0xFF, VIDEO_RAM_SIZE - 512);
    composeFrame(machine);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), machine.frameBitmap));
}

TEST_F(Display, AWriteToVideoMemoryShowsInTheNextFrame) {
    // Composing once before the write matters: a picture kept from the earlier frame would then
    // show up as a stale pixel.
    composeFrame(machine);
    EXPECT_EQ(pixelAt(32, 24), DARK_GREEN);
    writeMemory(0x7000, 0xFF);
    composeFrame(machine);
    EXPECT_EQ(pixelAt(32, 24), ORANGE);
}

TEST_F(Display, PresentHandsTheFrameToTheHost) {
    presentFrame(machine);
    EXPECT_EQ(framesShown, 1);
    // This compares addresses, not pixels: the host must be given the machine's own bitmap.
    EXPECT_EQ(lastFrameShown, machine.frameBitmap);
}

TEST_F(Display, GoldenFrames) {
    struct Case {
        const char* golden;
        uint8_t latch;
    };
    const Case cases[] = {{"text_set0.png", 0x00},
                          {"text_set1.png", 0x10},
                          {"graphics_set0.png", 0x08},
                          {"graphics_set1.png", 0x18}};
    // One memory image serves all four pictures. The first 512 bytes run through every text code
    // twice, and the rest is seen only in the graphics modes.
    fillVideo([](int i) { return uint8_t(i < 512 ? i : i * 3 + i / 256); });
    for (const Case& c : cases) {
        machine.outputLatch = c.latch;
        composeFrame(machine);
        EXPECT_TRUE(matchesGoldenImage(machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                                       std::string(GOLDEN_DIR "/") + c.golden, ACTUAL_DIR));
    }
}

} // namespace
