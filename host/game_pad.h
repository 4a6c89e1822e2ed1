// Game controllers through SDL2's game-controller interface (only its joystick and controller
// parts: no SDL window or audio). Controllers may come and go while Pelmo runs; one that is not
// there holds nothing, and stderr says so once.
#pragma once

#include <SDL_gamecontroller.h>

#include <cstdint>
#include <vector>

// The controllers open, in the desktop's record.
struct GamePads {
    bool started = false;
    std::vector<SDL_GameController*> pads; // in the order they were plugged in
    bool toldNone = false;
};

// Starts SDL's controller support once; later calls do nothing.
void openGamePads();
// Takes controllers plugged in or pulled out since the last call.
void pollGamePads();
// JOY_* inputs the Nth controller (from 1, in the order they were plugged in) holds.
uint8_t gamePadHeld(int number);
