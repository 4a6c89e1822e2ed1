// Runs the VZ machine on Pelmo's open ROM and character generator the way the host does:
// power-on with files that are not there (so the embedded images are taken), then frames of
// keyboard scan, processor frame and composed picture. Keys go in through the host key state.
#pragma once

#include "machine/vz_machine.h"

#include <cstdint>
#include <string>

// Frames a typed key is held down and then left up; the monitor accepts a key once two scans
// in a row agree, so two of each would do.
constexpr int KEY_DOWN_FRAMES = 3;
constexpr int KEY_UP_FRAMES = 3;

extern VzMachine machine;     // the one the tests run, and the one the core's hooks reach
extern uint8_t hostKeys[256]; // the host key state the machine reads

// Fresh power-on with no key down, run until the BASIC waits at its first prompt.
void bootOpenBasic();
// The same, then SYSTEM typed: run until the monitor waits at its first prompt.
void bootOpenRom();
void runFrames(int count);

// Types text through the VZ key legend (SHIFT where the legend needs it); '\n' is RETURN and
// '\b' is the host's Backspace key. Every character must have a key.
void typeText(const std::string& text);
void holdKey(uint8_t key, int frames);

// Text row 0-15 as characters: codes 0-63 as their ASCII character, an inverted cell (the
// cursor) as '|', semigraphics as '~'; trailing spaces dropped.
std::string screenRow(int row);
std::string screenText(); // rows 0-15 up to the last one that is not blank, each ending in '\n'
// The text with the cursor taken out, for checks made at any point of its blink.
std::string withoutCursor(std::string text);

// A command line typed at the prompt and what the monitor answers.
struct LineCase {
    const char* typed;
    const char* answer; // the lines after the echoed command, before the next prompt
};

// Writes a VZ program file of the given type and start address into this test's scratch folder.
std::string writeVzFile(const std::string& name, uint8_t type, uint16_t start, const std::string& bodyPath);
