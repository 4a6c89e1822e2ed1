// pelmo --headless as the reference the core is held to: its last frame, its speaker samples and
// its saved state after the same content and input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PelmoResult {
    bool ran = false;
    std::string errors;           // pelmo's stderr, and what went wrong reading its files
    std::vector<uint32_t> frame;  // the --screenshot, 0xFFRRGGBB
    std::vector<int16_t> speaker; // the --sound-out samples, mono
    std::vector<uint8_t> state;   // the --state-out file
};

// Runs pelmo in folder (which holds no ROM or font, and the child finds none elsewhere) for frames
// frames with the arguments, asking for the screenshot, sound and state.
PelmoResult runPelmo(const std::string& folder, int frames, const std::vector<std::string>& arguments);
