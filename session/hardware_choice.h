// The choice of the optional hardware by the command line's option names and values: the options
// of each piece, the machine profiles that set several at once, and the joysticks' sources. The
// desktop's parser hands every option its table gives to the hardware to applyHardwareOption; the
// page hands it the options of its settings.
#pragma once

#include "machine/hardware_options.h"

#include <optional>
#include <string>
#include <string_view>

enum class JoystickSourceKind : uint8_t { None, Keys, Pad };

struct JoystickSource {
    JoystickSourceKind kind = JoystickSourceKind::None;
    int padNumber = 1; // for Pad: the Nth game controller plugged in, from 1
};

struct HardwareChoice {
    HardwareOptions machine;     // what the machine gets, the profile's and the options' merged
    JoystickSource joysticks[2]; // --joystick1, --joystick2
    std::string joyScriptPath;   // headless joystick inputs by frame; empty: none
    std::string profile;         // --machine NAME; empty: the plain machine

    // The options given one by one, which win over the profile whatever their order.
    std::optional<bool> extendedGraphics, fieldSync;
    std::optional<MemorySize> memory;
    std::optional<SpeakerRule> speakerRule;
    std::optional<JoystickSource> joystickGiven[2];
};

// Applies one of the options HOST_OPTIONS gives to the hardware; false with message on a bad value.
bool applyHardwareOption(std::string_view name, std::string_view value, HardwareChoice& choice,
                         std::string& message);
// Merges the profile with the options given, once all are read.
void finishHardwareChoice(HardwareChoice& choice);
// The speaker rule the user chose, by the rule itself or by a profile, once the choice is finished;
// none when the machine's default stands. A state's own rule is told only against a chosen one.
std::optional<SpeakerRule> chosenSpeakerRule(const HardwareChoice& choice);

// The keypad as a joystick: 8 4 6 2 up, left, right, down; 0 fire; 5 arm. keys by DIK code, a key
// down having bit 7 set.
uint8_t keypadHeld(const uint8_t* keys);
