/*
 * Runs command lines through parseHostOptions and checks the hardware they choose or the message
 * that refuses them, then checks two joystick sources: a script of timed inputs and the keypad.
 * The option tests go through parse, which starts from fresh options on each call, so no case
 * depends on an earlier one. A script passes through parseJoyScript first, and scriptHeldAt then
 * looks frames up in the resulting lines. Script and keypad both report a joystick as a byte of
 * JOY_ bits, so inputs held together compare as an OR of masks.
 */
#include "host/host_options.h"
#include "host/joystick_input.h"
#include "machine/joysticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    OptionsOutcome outcome;
    HostOptions options;
    std::string message;
};

// The list is taken by value, so putting the program name at index 0, where argv has it, leaves
// the caller's list alone. Unlike main's argv, the array has no null pointer after its last
// element; the count is the only bound.
Parsed parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "pelmo");
    Parsed parsed{};
    parsed.outcome = parseHostOptions(static_cast<int>(arguments.size()), arguments.data(), parsed.options,
                                      parsed.message);
    return parsed;
}

TEST(HardwareChoice, NoOptionIsThePlainMachine) {
    // Binding the reference to a member of the returned temporary keeps the whole Parsed alive
    // until the end of the test; a function returning a reference in between would break that.
    const HardwareChoice& h = parse({}).options.hardware;
    EXPECT_FALSE(h.machine.extendedGraphics);
    EXPECT_FALSE(h.machine.fieldSync);
    EXPECT_EQ(h.machine.memory, MemorySize::Full);
    EXPECT_EQ(h.machine.speakerRule, SpeakerRule::Difference);
    EXPECT_EQ(h.joysticks[0].kind, JoystickSourceKind::None);
    EXPECT_EQ(h.joysticks[1].kind, JoystickSourceKind::None);
}

// A profile sets its pieces; an option given beside it wins, before it or after it.
TEST(HardwareChoice, ProfilesAndTheOptionsBesideThem) {
    const HardwareChoice vz200 = parse({"--machine", "vz200"}).options.hardware;
    EXPECT_TRUE(vz200.machine.fieldSync);
    EXPECT_FALSE(vz200.machine.extendedGraphics);
    EXPECT_EQ(vz200.machine.memory, MemorySize::Vz200);
    EXPECT_EQ(vz200.machine.speakerRule, SpeakerRule::Unequal);
    EXPECT_EQ(vz200.joysticks[0].kind, JoystickSourceKind::Keys);
    EXPECT_EQ(vz200.joysticks[1].kind, JoystickSourceKind::None);

    const HardwareChoice shrg = parse({"--machine=vz300-shrg"}).options.hardware;
    EXPECT_TRUE(shrg.machine.extendedGraphics);
    EXPECT_EQ(shrg.machine.memory, MemorySize::Vz300Plus16k);

    // The same choices in both orders, with values given as separate arguments and after '='.
    // Neither list mentions field sync, so its true comes from the profile and shows that the
    // options replace single pieces, not the whole profile.
    for (const auto& arguments :
         {std::vector<const char*>{"--memory", "full", "--machine", "vz300", "--joystick1", "pad:3",
                                   "--speaker-rule", "difference"},
          std::vector<const char*>{"--joystick1", "pad:3", "--speaker-rule=difference", "--machine", "vz300",
                                   "--memory=full"}}) {
        const HardwareChoice h = parse(arguments).options.hardware;
        EXPECT_EQ(h.machine.memory, MemorySize::Full);
        EXPECT_EQ(h.machine.speakerRule, SpeakerRule::Difference);
        EXPECT_TRUE(h.machine.fieldSync);
        EXPECT_EQ(h.joysticks[0].kind, JoystickSourceKind::Pad);
        EXPECT_EQ(h.joysticks[0].padNumber, 3);
    }
}

// Messages are compared whole, so a change of wording or of the accepted values must be made here
// too. 'pad:0' falls just below the range 1 to 16, and 'pad:' has no number at all.
TEST(HardwareChoice, BadValuesAreNamed) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    } cases[] = {
        {{"--memory", "vz300+32k"},
         "--memory: 'vz300+32k' is not vz200, vz200+16k, vz300, vz300+16k or full"},
        {{"--speaker-rule", "sum"}, "--speaker-rule: 'sum' is not difference or unequal"},
        {{"--joystick1", "mouse"}, "--joystick1: 'mouse' is not keys, pad or pad:N with N from 1 to 16"},
        {{"--joystick2", "pad:0"}, "--joystick2: 'pad:0' is not keys, pad or pad:N with N from 1 to 16"},
        {{"--joystick2", "pad:"}, "--joystick2: 'pad:' is not keys, pad or pad:N with N from 1 to 16"},
        {{"--machine", "laser310"}, "--machine: 'laser310' is not vz200, vz300 or vz300-shrg"},
        {{"--joy-script", ""}, "--joy-script: the file name is empty"},
        {{"--field-sync=yes"}, "--field-sync takes no value"},
        {{"--memory"}, "--memory needs a value"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Error) << c.message;
        EXPECT_EQ(parsed.message, c.message);
    }
}

// Both ends of a range count: 10 to 20 holds at frames 10 and 20 and is over at 21. Lines that
// overlap add up, so frame 15 has left as well as up and fire.
TEST(JoyScript, LinesHoldTheirInputsForTheirFrames) {
    std::vector<JoyScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parseJoyScript("# a game's start\n\n10 20 1 up+fire  # and hold\n15 15 1 left\n"
                               "  0 0 2 arm+down+right\n",
                               lines, error))
        << error;
    struct Case {
        int64_t frame;
        // The index counts from 0 while the script counts from 1: the script's joystick 2 is stick
        // 1 here.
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
        std::vector<JoyScriptLine> lines;
        std::string error;
        EXPECT_FALSE(parseJoyScript(c.text, lines, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(JoyScript, TheKeypadIsAJoystick) {
    uint8_t keys[256] = {};
    EXPECT_EQ(keypadHeld(keys), 0);
    keys[0x48] = keys[0x4D] = keys[0x52] = 0x80; // keypad 8, 6, 0
    EXPECT_EQ(keypadHeld(keys), JOY_UP | JOY_RIGHT | JOY_FIRE);
    // The first three keys are released before the next three go down; left at 0x80, they would
    // add up, right and fire to the second result.
    keys[0x48] = keys[0x4D] = keys[0x52] = 0;
    keys[0x50] = keys[0x4B] = keys[0x4C] = 0x80; // keypad 2, 4, 5
    EXPECT_EQ(keypadHeld(keys), JOY_DOWN | JOY_LEFT | JOY_ARM);
}

} // namespace
