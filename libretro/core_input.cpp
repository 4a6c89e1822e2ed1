/*
 * Brings the keyboard and the pads into the machine's keys before each frame. Callback events,
 * polled keys and pad keys all go through holdKey, each under its own source mark, so one source
 * can report a key as up apart from the others. takeOptionChanges refreshes the settings that
 * pollInput goes by.
 */
#include "libretro/core_input.h"

#include "libretro/front_end.h"
#include "libretro/input_descriptors.h"
#include "libretro/key_codes.h"
#include "libretro/pad_input.h"

void keyboardEvent(bool down, unsigned keycode, uint32_t, uint16_t) {
    // 0 means that the front end's key has no counterpart here.
    const uint8_t dik = dikFromRetroKey(keycode);
    if (coreRecord != nullptr && dik != 0) holdKey(*coreRecord, dik, KEY_FROM_EVENTS, down);
}

// The keys and joysticks of this frame: the keyboard as polled, and the pads by their modes.
void pollInput(CoreRecord& core) {
    if (frontEnd.inputPoll != nullptr) frontEnd.inputPoll();
    if (frontEnd.inputState == nullptr) return;
    for (const RetroKey& key : retroKeys())
        holdKey(core, key.dik, KEY_FROM_POLL,
                frontEnd.inputState(0, retro::DEVICE_KEYBOARD, 0, key.keycode) != 0);
    // Shared by the pads and handed on after the loop, so a key held by one pad is not released by
    // the other that does not press it.
    uint8_t padKeys[256]{};
    for (unsigned pad = 0; pad < PAD_COUNT; ++pad) {
        PadButtons buttons = 0;
        if (core.padDevices[pad] != retro::DEVICE_NONE) {
            for (unsigned id = 0; id < retro::JOYPAD_BUTTON_COUNT; ++id) {
                if (frontEnd.inputState(pad, retro::DEVICE_JOYPAD, 0, id) != 0)
                    buttons |= static_cast<PadButtons>(1u << id);
            }
        }
        const PadMode mode = core.settings.padModes[pad];
        // Written in every frame, 0 included, so that switching to Keys mode or turning the
        // joysticks off lets go of a held direction.
        core.session.machine.joysticksHeld[pad] =
            core.settings.joysticks && mode != PadMode::Keys ? joystickFromPad(buttons) : 0;
        if (mode != PadMode::Joystick) pressPadKeys(buttons, core.settings.padKeys, padKeys);
    }
    // Starts at 1, as 0 is no key. The counter is an int because a uint8_t would wrap from 255 to
    // 0 and never end the loop.
    for (int dik = 1; dik < 256; ++dik)
        holdKey(core, static_cast<uint8_t>(dik), KEY_FROM_PADS, padKeys[dik] != 0);
}

void takeOptionChanges(CoreRecord& core) {
    bool updated = false;
    if (!frontEnd.environment(retro::ENV_GET_VARIABLE_UPDATE, &updated) || !updated) return;
    const CoreSettings was = core.settings;
    core.settings = readCoreSettings(frontEnd.environment);
    // Compared with the settings before, so that changing only a pad option shows no message about
    // a reset.
    if (!(was.machine == core.settings.machine))
        showMessage("The machine's new options take effect at the next reset");
    announceInputDescriptors(frontEnd.environment, core.settings);
}
