// A BASIC program needs the VZ ROM's interpreter; under the open ROM it cannot run. The machine
// says so on its own screen, so that every host (the window, headless runs, the web page) shows
// the same frame.
#pragma once

#include <cstddef>
#include <cstdint>

struct VzMachine;

// True when the program file's header says BASIC and the open ROM runs in place of the VZ ROM.
bool basicNeedsVzRom(const VzMachine& m, const uint8_t* file, std::size_t size);

// Writes the note, in inverse video, over the bottom screen line.
void showBasicNote(VzMachine& m);
