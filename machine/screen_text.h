// The screen as text, for a front end to write or show: what a person reading the screen would
// copy down, as UTF-8.
//
// Text mode gives 16 lines of 32 characters: codes 0-63 as the characters they show (the up and
// left arrows as U+2191 and U+2190), the inverse codes 64-127 as the same characters with the
// letters in lower case (the cursor on a blank cell reads as a space), and the block graphics
// 128-255 as the Unicode quadrant blocks, their colour left out. Graphics mode has no characters:
// it gives the VZ's own 128 x 64 picture as 32 lines of 64 quadrant blocks, two points across and
// two down to a block, a point lit when its colour is not the background's (value 0). Each line
// ends in '\n'; trailing spaces are kept, so that every line has its full width.
#pragma once

#include <cstdint>
#include <string>

struct VzMachine;

constexpr int SCREEN_TEXT_LINES = 16;
constexpr int SCREEN_TEXT_COLUMNS = 32;

// A text cell's code as its UTF-8 text.
std::string screenCharacter(uint8_t code);
// The quadrant block of four points: bit 3 top left, 2 top right, 1 bottom left, 0 bottom right.
std::string quadrantBlock(int quarters);

// The whole screen as the latch's mode shows it.
std::string screenText(const VzMachine& m);
