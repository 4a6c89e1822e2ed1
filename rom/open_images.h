// Pelmo's own boot ROM and character generator, built from the sources in this folder and
// embedded in the emulator, used when the user's "vzrom.v20" or "vz200.fnt" cannot be opened.
// Neither is a copy of the VZ system ROM or its character generator.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> openRomImage();  // 16384 bytes
std::span<const uint8_t> openFontImage(); // 3072 bytes, the layout of "vz200.fnt"
