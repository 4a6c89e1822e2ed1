// The pads and the keyboard as the VZ sees them: pads as its joysticks, pads pressing VZ keys for
// games that read only the keyboard, the keyboard as polled; each against pelmo given the same
// input by its joystick script and its typing.
#include "core_checks.h"

#include <fstream>

namespace {

// Input held over frames FIRST to LAST (both included, counted from 0).
struct Hold {
    int first;
    int last;
    int pad;          // 0 or 1; -1 for the polled keyboard
    uint16_t buttons; // pad buttons (bit n: button id n)
    unsigned keycode; // for the keyboard
};

struct InputCase {
    const char* name;
    std::map<std::string, std::string> options;
    std::vector<Hold> holds;
    std::vector<std::string> pelmoInput; // pelmo's arguments for the same input; "JOY" is the script
    std::string joyScript;
    std::vector<int> checkpoints;
};

constexpr uint16_t button(unsigned id) {
    return static_cast<uint16_t>(1u << id);
}

void holdFor(const std::vector<Hold>& holds, int frame) {
    frontEnd.pads[0] = frontEnd.pads[1] = 0;
    frontEnd.keysDown.clear();
    for (const Hold& hold : holds) {
        if (frame < hold.first || frame > hold.last) continue;
        if (hold.pad >= 0)
            frontEnd.pads[hold.pad] |= hold.buttons;
        else
            frontEnd.keysDown.insert(hold.keycode);
    }
}

TEST_F(LibretroTest, PadsAndTheKeyboardReachTheMachineAsPelmosInputDoes) {
    const std::string probe = put("probe.vz", probeProgram());
    const std::vector<InputCase> cases = {
        {"pads as the joysticks",
         {},
         {{200, 205, 0, button(retro::JOYPAD_RIGHT) | button(retro::JOYPAD_B), 0},
          {203, 210, 1, button(retro::JOYPAD_UP) | button(retro::JOYPAD_A), 0}},
         {"--joy-script", "JOY"},
         "200 205 1 right+fire\n203 210 2 up+arm\n",
         {204, 208, 212}},
        {"pad 1 pressing its keys",
         {{"pelmo_pad1", "keys"}},
         {{200, 202, 0, button(retro::JOYPAD_B), 0}, {206, 208, 0, button(retro::JOYPAD_START), 0}},
         {"--type-delay", "50", "--type", "\\nS"},
         "",
         {202, 207, 212}},
        {"pad 2 as both, its keys a core option",
         {{"pelmo_pad2", "both"}, {"pelmo_key_left", "Q"}},
         {{200, 202, 1, button(retro::JOYPAD_LEFT), 0}},
         {"--type-delay", "50", "--type", "Q", "--joy-script", "JOY"},
         "200 202 2 left\n",
         {201, 206}},
        {"the joysticks off",
         {{"pelmo_joysticks", "off"}},
         {{200, 205, 0, button(retro::JOYPAD_RIGHT), 0}},
         {},
         "",
         {204}},
        {"the keyboard as polled",
         {},
         {{200, 202, -1, 0, retro::KEY_RETURN}},
         {"--type-delay", "50", "--type", "\\n"},
         "",
         {202, 210}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {probe};
        for (const std::string& argument : c.pelmoInput)
            arguments.push_back(argument == "JOY" ? put("moves.joy", {c.joyScript.begin(), c.joyScript.end()})
                                                  : argument);
        startCore("", c.options);
        ASSERT_TRUE(loadContent(probe, probeProgram()));
        int frame = 0;
        for (int checkpoint : c.checkpoints) {
            for (; frame < checkpoint; ++frame) {
                holdFor(c.holds, frame);
                runFrames(1);
            }
            expectPelmoAt(folder.path.string(), frame, arguments);
        }
        stopCore();
    }
}

// The front end shows what each button does in each pad's mode, and a port set to no controller
// holds nothing.
TEST_F(LibretroTest, TheControlsFollowThePadsModes) {
    const std::string probe = put("probe.vz", probeProgram());
    startCore("", {{"pelmo_pad1", "keys"}});
    ASSERT_TRUE(loadContent(probe, probeProgram()));
    auto described = [](unsigned port, unsigned id) {
        for (const retro::InputDescriptor& d : frontEnd.inputDescriptors)
            if (d.port == port && d.device == retro::DEVICE_JOYPAD && d.id == id)
                return std::string(d.description);
        return std::string("(none)");
    };
    EXPECT_EQ(described(0, retro::JOYPAD_B), "Key RETURN");
    EXPECT_EQ(described(0, retro::JOYPAD_START), "Key S");
    EXPECT_EQ(described(1, retro::JOYPAD_B), "Fire");
    EXPECT_EQ(described(1, retro::JOYPAD_LEFT), "Joystick left");
    EXPECT_EQ(described(1, retro::JOYPAD_START), "(none)");
    frontEnd.optionValues["pelmo_pad2"] = "both";
    frontEnd.optionsChanged = true;
    runFrames(1);
    EXPECT_EQ(described(1, retro::JOYPAD_B), "Fire, key RETURN");
    ASSERT_EQ(frontEnd.controllerTypes.size(), 2u);
    EXPECT_EQ(frontEnd.controllerTypes[0], (std::vector<std::string>{"VZ joystick", "None"}));
    // Unplugged, pad 2 holds nothing, in either mode.
    core().setControllerPortDevice(1, retro::DEVICE_NONE);
    for (int frame = 1; frame < 200; ++frame) {
        holdFor({{0, 199, 1, button(retro::JOYPAD_RIGHT) | button(retro::JOYPAD_B), 0}}, frame);
        runFrames(1);
    }
    expectPelmoAt(folder.path.string(), 200, {probe});
}

// Jump Car reads only the keyboard: with pad 1 on its keys, Start begins the game as S does.
TEST_F(LibretroTest, JumpCarStartsFromThePad) {
    const std::vector<uint8_t> game = jumpCar();
    if (game.empty()) GTEST_SKIP() << "no real program files beside the repository";
    const std::string path = put("mc_jumpcar.vz", game);
    startCore("", {{"pelmo_pad1", "keys"}});
    ASSERT_TRUE(loadContent(path, game));
    const std::vector<Hold> start = {{300, 302, 0, button(retro::JOYPAD_START), 0}};
    for (int frame = 0; frame < 400; ++frame) {
        holdFor(start, frame);
        runFrames(1);
    }
    expectPelmoAt(folder.path.string(), 400, {path, "--type-delay", "150", "--type", "S"});
}

} // namespace
