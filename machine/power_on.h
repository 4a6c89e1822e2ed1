#pragma once

#include <cstdint>
#include <span>
#include <string>

// Where power-on takes the ROM image and the character generator from. A file that cannot be
// opened is never read; its image comes from the fallback instead (padded with 255 when short,
// cut when long, as a file would be), or is all 255 when there is no fallback.
struct MachineFiles {
    std::string romPath = "vzrom.v20";
    std::string fontPath = "vz200.fnt";
    std::span<const uint8_t> romFallback;
    std::span<const uint8_t> fontFallback;
};

// What power-on found: an empty error means the file was read; otherwise it names the file and
// the reason, e.g. "vzrom.v20: No such file or directory".
struct PowerOnReport {
    std::string romError;
    std::string fontError;
};

// Clears RAM, the output latch and the keyboard rows, sets the frame length and resets the
// processor, loads both images and builds the glyph atlas. The open ROM's trap (rom_trap.h) is
// armed when the ROM image came from the fallback.
PowerOnReport powerOnMachine(const MachineFiles& files = {});
