// Where the joysticks' held inputs come from before each frame: the keypad, a game controller
// (game_pad.h), and the --joy-script of headless runs and tests.
#pragma once

#include "session/hardware_choice.h"

#include <cstdint>
#include <string>
#include <vector>

// One line of a joystick script: from frame `first` to frame `last` (frame 0 being the first
// after power-on, both included) joystick `stick` (0 or 1) holds `inputs` (JOY_* bits).
struct JoyScriptLine {
    int64_t first;
    int64_t last;
    int stick;
    uint8_t inputs;
};

// What the joysticks are fed from, in the desktop's record.
struct JoystickFeed {
    HardwareChoice choice;
    std::vector<JoyScriptLine> script;
};

// Parses a script: lines "FIRST LAST JOYSTICK INPUTS", INPUTS a '+'-joined set of up, down, left,
// right, fire, arm; '#' starts a comment and blank lines are skipped. On a malformed line the
// error names its line number, from 1.
bool parseJoyScript(const std::string& text, std::vector<JoyScriptLine>& lines, std::string& error);

// What one joystick holds at a frame under the script.
uint8_t scriptHeldAt(const std::vector<JoyScriptLine>& lines, int64_t frame, int stick);

// Reads the script and opens the game controllers the choice names; false with error (naming
// the file) when the script cannot be read or is malformed.
bool startJoysticks(const HardwareChoice& choice, std::string& error);
// The window's Options / Joysticks: one joystick's source from now on.
JoystickSource joystickSource(int stick);
void setJoystickSource(int stick, const JoystickSource& source);
// Sets the machine's joysticksHeld for the coming frame; the keypad counts only while keysActive.
void holdJoysticks(int64_t frame, bool keysActive);
