// The core's options: one table (core_options.cpp) from which the definitions for each version
// of the front end's option interface are made, and the settings read back from the front end.
#pragma once

#include "libretro/libretro_api.h"
#include "libretro/pad_input.h"
#include "machine/hardware_options.h"
#include "session/hardware_choice.h"

#include <optional>
#include <string>

// The machine as the options choose it. Each piece left empty is as the profile has it.
struct MachineChoice {
    std::string profile; // empty: the plain machine
    std::optional<bool> extendedGraphics;
    std::optional<bool> fieldSync;
    std::optional<std::string> memory; // a memory size's name (memory_size.h)
    std::optional<std::string> speakerRule;
    bool operator==(const MachineChoice&) const = default;
};

struct CoreSettings {
    MachineChoice machine; // put in force at power-on (loading content, reset)
    bool joysticks = true; // the VZ joystick interface is fitted, driven by the pads
    PadMode padModes[PAD_COUNT] = {PadMode::Joystick, PadMode::Joystick};
    PadKeyMap padKeys; // the keys of a pad in Keys mode
};

// Gives the front end the options, in the newest form it takes: version 2 with categories,
// version 1, or the oldest list of variables.
void registerCoreOptions(retro::EnvironmentFunction environment);

// Reads every option; an option the front end does not give keeps its default.
CoreSettings readCoreSettings(retro::EnvironmentFunction environment);

// The settings of the options' defaults.
CoreSettings defaultCoreSettings();

// The hardware the machine options choose: the profile's, or the plain machine's, with each piece
// chosen by itself over it.
HardwareChoice chosenHardware(const MachineChoice& choice);

// The name the options give a VZ key ("RETURN", "A", ":"); null for a key a pad cannot press.
const char* padKeyName(uint8_t dik);
