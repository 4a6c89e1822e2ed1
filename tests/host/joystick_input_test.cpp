/*
 * Checks that script text becomes inputs held over frame ranges, that malformed text is refused
 * with a message giving its line, and that keypad keys map to the same JOY_ bits. The script tests
 * parse first and query afterwards; the keypad test fills a key table by hand, so neither needs a
 * device or a window.
 */
#include "host/joystick_input.h"
#include "machine/joysticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(JoyScript, LinesHoldTheirInputsForTheirFrames) {
    std::vector<JoyScriptLine> lines;
    std::string error;
    // One text covers the layout the parser accepts: a comment line, an empty line, a comment
    // after the inputs, and leading spaces.
    ASSERT_TRUE(parseJoyScript("# a game's start\n\n10 20 1 up+fire  # and hold\n15 15 1 left\n"
                               "  0 0 2 arm+down+right\n",
                               lines, error))
        << error;
    struct Case {
        int64_t frame;
        int stick;
        uint8_t held;
    } cases[] = {
        {9, 0, 0},
        {10, 0, JOY_UP | JOY_FIRE},
        {15, 0, JOY_UP | JOY_FIRE | JOY_LEFT},
        {20, 0, JOY_UP | JOY_FIRE},
        {21, 0, 0},
        {0, 1, JOY_ARM | JOY_DOWN | JOY_RIGHT},
        {0, 0, 0},
        {1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scriptHeldAt(lines, c.frame, c.stick), c.held)
            << "frame " << c.frame << " stick " << c.stick;
}

TEST(JoyScript, AMalformedLineIsNamedByNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 1 1 up\n1 2 up\n", "line 2: wanted 'FIRST LAST JOYSTICK INPUTS', e.g. '100 149 1 up+fire'"},
        {"0 1 1 up fire\n", "line 1: wanted 'FIRST LAST JOYSTICK INPUTS', e.g. '100 149 1 up+fire'"},
        {"# x\n-1 4 1 up\n", "line 2: FIRST and LAST are frame numbers from 0"},
        {"0 4x 1 up\n", "line 1: FIRST and LAST are frame numbers from 0"},
        {"\n\n\n9 4 1 up\n", "line 4: LAST 4 comes before FIRST 9"},
        {"0 4 3 up\n", "line 1: JOYSTICK '3' is not 1 or 2"},
        {"0 4 1 up++fire\n",
         "line 1: INPUTS 'up++fire' is not a '+'-joined set of up, down, left, right, fire, arm"},
        {"0 4 1 jump\n", "line 1: INPUTS 'jump' is not a '+'-joined set of up, down, left, right, fire, arm"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an error left by the previous one cannot satisfy the comparison.
        std::vector<JoyScriptLine> lines;
        std::string error;
        EXPECT_FALSE(parseJoyScript(c.text, lines, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(JoyScript, TheKeypadIsAJoystick) {
    // A key is down when its entry is 0x80; an all-zero table must give no inputs.
    uint8_t keys[256] = {};
    EXPECT_EQ(keypadHeld(keys), 0);
    keys[0x48] = keys[0x4D] = keys[0x52] = 0x80; // keypad 8, 6, 0
    EXPECT_EQ(keypadHeld(keys), JOY_UP | JOY_RIGHT | JOY_FIRE);
    keys[0x48] = keys[0x4D] = keys[0x52] = 0;
    keys[0x50] = keys[0x4B] = keys[0x4C] = 0x80; // keypad 2, 4, 5
    EXPECT_EQ(keypadHeld(keys), JOY_DOWN | JOY_LEFT | JOY_ARM);
}

} // namespace
