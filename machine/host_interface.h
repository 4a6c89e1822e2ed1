// What the machine needs from the program that hosts it: the host keyboard's state and a place
// to show the finished picture. Each program that links the machine defines these two.
#pragma once

#include <cstdint>

// Fills keyState (keyboard.h) with the host keys that are down; 0 on success, negative on failure.
int32_t readKeyboardState();

// Shows a finished 320 x 240 frame (FRAME_WIDTH x FRAME_HEIGHT pixels, display.h).
void showFrame(const uint32_t* pixels);
