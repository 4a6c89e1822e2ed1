// The hardware a real VZ may have beyond the plain machine, each piece chosen by itself. The
// defaults are the plain machine: 0x7000-0xFFFF all RAM, no port 0x20, bit 7 of keyboard reads
// kept 0; the speaker sounds under the unequal rule, under which every real program is heard.
#pragma once

#include <cstdint>

enum class MemorySize : uint8_t { Vz200, Vz200Plus16k, Vz300, Vz300Plus16k, Full };

enum class SpeakerRule : uint8_t {
    Difference, // bit 0 - bit 5: writing both bits alike is silence
    Unequal,    // the bit 5 side drives half as hard, so every change of either bit sounds
};

struct HardwareOptions {
    bool extendedGraphics = false; // port 0x20: video banks and the chip's eight graphics modes
    bool fieldSync = false;        // bit 7 of keyboard reads follows the video chip's field sync
    MemorySize memory = MemorySize::Full;
    SpeakerRule speakerRule = SpeakerRule::Unequal;
};
