// What the machine exchanges with the program that hosts it: one record of callbacks that the
// host fills in before the first frame. Every callback gets the record's context, so that each
// machine can have a host of its own. A callback left empty means the machine has nothing there:
// no key down, no picture shown, no time-stamps kept for the speaker or the cassette output, and
// no cassette input (bit 6 as the plain machine has it). So the default machine is the plain one,
// and tests and tools link the machine without stubs.
#pragma once

#include <cstdint>

struct CassettePlayer;

struct MachineHost {
    void* context = nullptr; // handed to every callback
    // Key state in: fills keyState, the machine's 256 bytes by DIK scan code (keyboard.h), with
    // the host keys that are down; 0 on success, negative on failure. Called twice by every
    // keyboard scan.
    int32_t (*readKeyboardState)(void* context, uint8_t* keyState) = nullptr;
    // Between composing a frame and showing it: the host waits here for the frame's time slot.
    void (*waitForFrameSlot)(void* context) = nullptr;
    // Frames out: a finished FRAME_WIDTH x FRAME_HEIGHT frame (display.h).
    void (*showFrame)(void* context, const uint32_t* pixels) = nullptr;
    // Speaker out: SPEAKER_SAMPLES_PER_FRAME signed 16-bit samples at 44100 Hz after each frame.
    void (*speakerSamples)(void* context, const int16_t* samples, int32_t count) = nullptr;
    // Cassette out: unsigned 8-bit samples at 22050 Hz after each frame, from the sample of the
    // first write since power-on that drives a cassette output bit on: the rest of that frame,
    // then CASSETTE_OUT_SAMPLES_PER_FRAME each frame.
    void (*cassetteSamples)(void* context, const uint8_t* samples, int32_t count) = nullptr;
    // Printer out: each character the program writes to the printer's data port (printer.h).
    // Left empty, no printer is attached: its ports read 255, busy, as every port of the plain
    // machine does.
    void (*printerCharacter)(void* context, uint8_t character) = nullptr;
    // Cassette level in: the recording the host plays into bit 6 of keyboard reads, read at the
    // emulated time of each read (machineTime). The host owns the player.
    CassettePlayer* cassetteIn = nullptr;
};
