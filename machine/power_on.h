#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct VzMachine;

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
// the reason, e.g. "vzrom.v20: No such file or directory", or "fifo: not a regular file" for
// anything but a regular file. The byte counts say how much of a read file there was, at most
// the image size: less means the rest of the image reads as 255.
struct PowerOnReport {
    std::string romError;
    std::string fontError;
    std::size_t romBytes = 0;
    std::size_t fontBytes = 0;
};

// Clears RAM, the output latch and the keyboard rows, sets the frame length and resets the
// processor, the machine's time and its cassette output, loads both images and builds the glyph
// atlas. The open ROM's trap (rom_trap.h) is armed when the ROM image came from the fallback. The
// host's callbacks and key state stay as they are.
PowerOnReport powerOnMachine(VzMachine& m, const MachineFiles& files = {});

// The same power-on from images already in memory (a page's stored files, a front end's own
// reader): each is padded with 255 when short and cut when long, as a file is. The trap is armed
// when openRom says the ROM image is the built-in open ROM.
struct MachineImages {
    std::span<const uint8_t> rom;
    std::span<const uint8_t> font;
    bool openRom = false;
};
void powerOnFromImages(VzMachine& m, const MachineImages& images);

// The file part of powerOnMachine: each image read from its file, or from the fallback (report
// says why), padded or cut to its size.
PowerOnReport readMachineImages(const MachineFiles& files, std::vector<uint8_t>& rom,
                                std::vector<uint8_t>& font);
