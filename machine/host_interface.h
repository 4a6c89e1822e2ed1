// What the machine exchanges with the program that hosts it: one record of callbacks that the
// host fills in before the first frame, and the call that runs one frame with it. A callback
// left empty means the machine has nothing there: no key down, no picture shown, no time-stamps
// kept for the speaker or the cassette output, and no cassette input (bit 6 as the plain machine
// has it). So the
// default machine is the plain one, and tests and tools link the machine without stubs.
#pragma once

#include "core/cpu.h"
#include "machine/address_space.h"
#include "machine/cassette_player.h"

#include <cstdint>

// The machine's time base: every timed thing (speaker, cassette in and out) counts emulated
// T-states, so a run gives the same sound and tape whatever the host's speed.
constexpr int32_t FRAMES_PER_SECOND = 50;
constexpr int64_t T_STATES_PER_SECOND = int64_t{T_STATES_PER_FRAME} * FRAMES_PER_SECOND;

constexpr int32_t SPEAKER_SAMPLE_RATE = 44100;
constexpr int32_t SPEAKER_SAMPLES_PER_FRAME = SPEAKER_SAMPLE_RATE / FRAMES_PER_SECOND;
constexpr int32_t CASSETTE_OUT_SAMPLE_RATE = 22050;
constexpr int32_t CASSETTE_OUT_SAMPLES_PER_FRAME = CASSETTE_OUT_SAMPLE_RATE / FRAMES_PER_SECOND;
static_assert(SPEAKER_SAMPLES_PER_FRAME * FRAMES_PER_SECOND == SPEAKER_SAMPLE_RATE);
static_assert(CASSETTE_OUT_SAMPLES_PER_FRAME * FRAMES_PER_SECOND == CASSETTE_OUT_SAMPLE_RATE);

struct MachineHost {
    // Key state in: fills keyState (keyboard.h) with the host keys that are down; 0 on success,
    // negative on failure. Called twice by every keyboard scan.
    int32_t (*readKeyboardState)() = nullptr;
    // Between composing a frame and showing it: the host waits here for the frame's time slot.
    void (*waitForFrameSlot)() = nullptr;
    // Frames out: a finished FRAME_WIDTH x FRAME_HEIGHT frame (display.h).
    void (*showFrame)(const uint32_t* pixels) = nullptr;
    // Speaker out: SPEAKER_SAMPLES_PER_FRAME signed 16-bit samples at 44100 Hz after each frame.
    void (*speakerSamples)(const int16_t* samples, int32_t count) = nullptr;
    // Cassette out: unsigned 8-bit samples at 22050 Hz after each frame, from the sample of the
    // first write since power-on that drives a cassette output bit on: the rest of that frame,
    // then CASSETTE_OUT_SAMPLES_PER_FRAME each frame.
    void (*cassetteSamples)(const uint8_t* samples, int32_t count) = nullptr;
    // Cassette level in: the recording the host plays into bit 6 of keyboard reads, read at the
    // emulated time of each read (machineTime).
    CassettePlayer* cassetteIn = nullptr;
};

extern MachineHost machineHost;

// Emulated T-states since power-on at the start of the running frame.
extern int64_t frameStartTime;

// Emulated T-states since power-on, at the processor's current position in the frame. Inline:
// a tape loader asks for it on every poll of the cassette input.
inline int64_t machineTime() {
    return frameStartTime + (cpu.cyclesPerFrame - cpu.cycleBudget);
}

// One frame of the machine, in this order: the keyboard scan (only when scanKeys; the host passes
// false while it is not the active application), the processor's frame with its interrupt, the
// frame's speaker and cassette samples, composing the picture, the wait for the frame's slot,
// and showing the picture.
void runMachineFrame(bool scanKeys);
