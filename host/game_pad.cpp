/*
 * Keeps a list of open SDL game controllers and turns the state of one into JOY_* bits.
 * openGamePads has to succeed first, since the other two calls do nothing until the started flag
 * is set. pollGamePads then keeps the list in step with plugging and unplugging, and gamePadHeld
 * reads from that list by position.
 */
#include "host/game_pad.h"

#include "host/notices.h"
#include "machine/joysticks.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace {

// A stick pushed this far (of 32767) counts as the direction.
constexpr int STICK_THRESHOLD = 16000;

void openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) return;
    // SDL also queues an added event for controllers present at the start, so those openGamePads
    // has opened come by again in the first poll.
    for (SDL_GameController* open : desktop.gamePads.pads)
        if (open == pad) return; // SDL hands out the same controller again
    desktop.gamePads.pads.push_back(pad);
    std::fprintf(stderr, "pelmo: game controller %zu: %s\n", desktop.gamePads.pads.size(),
                 SDL_GameControllerName(pad));
}

void closePad(SDL_JoystickID id) {
    for (auto it = desktop.gamePads.pads.begin(); it != desktop.gamePads.pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            // Later controllers move down one place: when the first is pulled out, the second
            // answers to number 1 from then on. The erase invalidates the iterator, hence the
            // immediate return.
            desktop.gamePads.pads.erase(it);
            return;
        }
    }
}

} // namespace

void openGamePads() {
    if (desktop.gamePads.started) return;
    // Ctrl+C and the window's close stay Pelmo's own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On failure started stays false, so a later call tries again.
    if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "pelmo: game controllers are not available: %s\n", SDL_GetError());
        return;
    }
    desktop.gamePads.started = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        openPad(i);
}

void pollGamePads() {
    if (!desktop.gamePads.started) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The same field means two things: a device index when a controller is added, an instance
        // ID when it is removed. That is why openPad and closePad take different arguments.
        if (event.type == SDL_CONTROLLERDEVICEADDED) openPad(event.cdevice.which);
        if (event.type == SDL_CONTROLLERDEVICEREMOVED) closePad(event.cdevice.which);
    }
}

// The number counts from 1; a 0 would index before the start of the list.
uint8_t gamePadHeld(int number) {
    if (!desktop.gamePads.started) return 0;
    if (number > static_cast<int>(desktop.gamePads.pads.size())) {
        if (!desktop.gamePads.toldNone)
            showNotice("no game controller " + std::to_string(number) +
                       " is plugged in; its joystick is taken once one is");
        // One flag serves all numbers, so after a notice about controller 2 a missing controller 1
        // is not reported.
        desktop.gamePads.toldNone = true;
        return 0;
    }
    SDL_GameController* pad = desktop.gamePads.pads[static_cast<std::size_t>(number - 1)];
    const auto button = [pad](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(pad, b) != 0;
    };
    const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    uint8_t held = 0;
    // SDL's vertical axis grows downwards, so a y of -20000 is up. The pad and the stick are
    // combined, and a value of exactly 16000 does not count yet.
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -STICK_THRESHOLD) held |= JOY_UP;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > STICK_THRESHOLD) held |= JOY_DOWN;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -STICK_THRESHOLD) held |= JOY_LEFT;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > STICK_THRESHOLD) held |= JOY_RIGHT;
    if (button(SDL_CONTROLLER_BUTTON_A)) held |= JOY_FIRE;
    if (button(SDL_CONTROLLER_BUTTON_B)) held |= JOY_ARM;
    return held;
}
