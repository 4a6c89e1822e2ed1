// The machine profiles: a real machine's hardware at once. Each front end offers them by name
// (the desktop's --machine, the page's and a libretro core's choice) and lets options given one
// by one win over the profile's.
#pragma once

#include "machine/hardware_options.h"

#include <string_view>

struct MachineProfile {
    std::string_view name;
    MemorySize memory;
    bool extendedGraphics;
};

// Every profile has field sync, the unequal speaker rule and joystick 1 on the keypad; they
// differ in the memory and the extended graphics.
inline constexpr MachineProfile MACHINE_PROFILES[] = {
    {"vz200", MemorySize::Vz200, false},
    {"vz300", MemorySize::Vz300, false},
    // The extended-graphics programs seen run above the VZ300's own RAM, in the 16 KB module.
    {"vz300-shrg", MemorySize::Vz300Plus16k, true},
};

// The profile of that name, or null.
constexpr const MachineProfile* findMachineProfile(std::string_view name) {
    for (const MachineProfile& profile : MACHINE_PROFILES)
        if (profile.name == name) return &profile;
    return nullptr;
}

// The profile's hardware over the plain machine's.
constexpr HardwareOptions profileHardware(const MachineProfile& profile) {
    HardwareOptions hardware;
    hardware.fieldSync = true;
    hardware.memory = profile.memory;
    hardware.extendedGraphics = profile.extendedGraphics;
    hardware.speakerRule = SpeakerRule::Unequal;
    return hardware;
}
