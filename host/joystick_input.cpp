/*
 * Works out which inputs each of the two joysticks holds and stores them in the machine before a
 * frame. startJoysticks keeps the hardware choice and the parsed script in desktop.joystickFeed,
 * and setJoystickSource may change a source later. holdJoysticks then combines the script with the
 * keypad or game pad for each stick. A script therefore adds to a live source and does not replace
 * it.
 */
#include "host/joystick_input.h"

#include "host/frame_loop.h"
#include "host/game_pad.h"
#include "machine/joysticks.h"
#include "machine/keyboard.h"
#include "machine/regular_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace {

// Far more than any script needs (a line a range of frames), so that the read is bounded.
constexpr std::size_t JOY_SCRIPT_LIMIT = 64u << 20;

struct InputName {
    std::string_view name;
    uint8_t input;
};
constexpr InputName INPUT_NAMES[] = {
    {"up", JOY_UP},       {"down", JOY_DOWN}, {"left", JOY_LEFT},
    {"right", JOY_RIGHT}, {"fire", JOY_FIRE}, {"arm", JOY_ARM},
};

// The first character must be a digit because from_chars would accept a minus sign. Text after the
// number, as in "12x", leaves end short of the word's end and fails, as does a number too large
// for int64_t.
bool parseFrame(std::string_view word, int64_t& value) {
    if (word.empty() || word[0] < '0' || word[0] > '9') return false;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// Takes one name per pass: "up+fire" gives up, then fire. A stray '+', as in "up+", leaves an
// empty name that matches nothing and fails. A repeated name only sets the same bit again.
bool parseInputs(std::string_view word, uint8_t& inputs) {
    inputs = 0;
    while (true) {
        const std::size_t plus = word.find('+');
        const std::string_view name = word.substr(0, plus);
        const InputName* found = nullptr;
        for (const InputName& known : INPUT_NAMES)
            if (known.name == name) found = &known;
        if (found == nullptr) return false;
        inputs |= found->input;
        if (plus == std::string_view::npos) return true;
        word.remove_prefix(plus + 1);
    }
}

} // namespace

bool parseJoyScript(const std::string& text, std::vector<JoyScriptLine>& lines, std::string& error) {
    lines.clear();
    std::istringstream input(text);
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word[5];
        int count = 0;
        // There is room for a fifth word so that a line with too many is noticed: count reaches 5
        // and fails the test for 4.
        while (count < 5 && words >> word[count])
            ++count;
        if (count == 0) continue;
        JoyScriptLine parsed{};
        const auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (count != 4) return bad("wanted 'FIRST LAST JOYSTICK INPUTS', e.g. '100 149 1 up+fire'");
        if (!parseFrame(word[0], parsed.first) || !parseFrame(word[1], parsed.last))
            return bad("FIRST and LAST are frame numbers from 0");
        if (parsed.last < parsed.first) return bad("LAST " + word[1] + " comes before FIRST " + word[0]);
        if (word[2] != "1" && word[2] != "2") return bad("JOYSTICK '" + word[2] + "' is not 1 or 2");
        // Scripts number the joysticks 1 and 2, the code 0 and 1: the comparison gives 0 for "1"
        // and 1 for "2".
        parsed.stick = word[2] == "2";
        if (!parseInputs(word[3], parsed.inputs))
            return bad("INPUTS '" + word[3] +
                       "' is not a '+'-joined set of up, down, left, right, fire, arm");
        lines.push_back(parsed);
    }
    error.clear();
    return true;
}

// Overlapping lines add up. With 100 to 149 holding up and 140 to 160 holding left, frame 145
// gives both and frame 150 only left.
uint8_t scriptHeldAt(const std::vector<JoyScriptLine>& lines, int64_t frame, int stick) {
    uint8_t held = 0;
    for (const JoyScriptLine& line : lines)
        if (line.stick == stick && frame >= line.first && frame <= line.last) held |= line.inputs;
    return held;
}

bool startJoysticks(const HardwareChoice& choice, std::string& error) {
    desktop.joystickFeed.choice = choice;
    desktop.joystickFeed.script.clear();
    if (!choice.joyScriptPath.empty()) {
        std::string text;
        if (!readRegularFile(choice.joyScriptPath, JOY_SCRIPT_LIMIT, text, error)) return false;
        if (text.size() > JOY_SCRIPT_LIMIT) {
            error = choice.joyScriptPath + ": more than " + std::to_string(JOY_SCRIPT_LIMIT) +
                    " bytes, too large for a script";
            return false;
        }
        if (!parseJoyScript(text, desktop.joystickFeed.script, error)) {
            error = choice.joyScriptPath + ": " + error;
            return false;
        }
    }
    for (int stick = 0; stick < 2; ++stick)
        if (choice.joysticks[stick].kind == JoystickSourceKind::Pad) openGamePads();
    return true;
}

JoystickSource joystickSource(int stick) {
    return desktop.joystickFeed.choice.joysticks[stick];
}

void setJoystickSource(int stick, const JoystickSource& source) {
    desktop.joystickFeed.choice.joysticks[stick] = source;
    if (source.kind == JoystickSourceKind::Pad) openGamePads();
}

// held is built afresh and overwrites joysticksHeld, so an input let go since the last frame does
// not linger. The pads are polled once, before either stick is read.
void holdJoysticks(int64_t frame, bool keysActive) {
    pollGamePads();
    for (int stick = 0; stick < 2; ++stick) {
        const JoystickSource& source = desktop.joystickFeed.choice.joysticks[stick];
        uint8_t held = scriptHeldAt(desktop.joystickFeed.script, frame, stick);
        if (source.kind == JoystickSourceKind::Keys && keysActive)
            held |= keypadHeld(desktop.session.machine.keyState);
        if (source.kind == JoystickSourceKind::Pad) held |= gamePadHeld(source.padNumber);
        desktop.session.machine.joysticksHeld[stick] = held;
    }
}
