// The VZ machine as one record: processor, memory, latch, keyboard, font, picture, the latch's
// signals, the open ROM's trap, the host's callbacks and the optional hardware, all plain fields
// that a snapshot or a debugger can read. The front is a handful of free functions: power on
// (power_on.h), load a program (loader.h), run a frame, key state in, and the picture out in
// frameBitmap.
#pragma once

#include "core/cpu.h"
#include "machine/address_space.h"
#include "machine/cassette_player.h"
#include "machine/display.h"
#include "machine/extended_graphics.h"
#include "machine/hardware_options.h"
#include "machine/keyboard.h"
#include "machine/latch_signals.h"
#include "machine/loader.h"
#include "machine/machine_clock.h"
#include "machine/machine_host.h"
#include "machine/memory_size.h"
#include "machine/open_basic.h"
#include "machine/power_on.h"
#include "machine/rom_trap.h"

#include <cstdint>

struct VzMachine {
    CpuState cpu{};
    uint8_t memoryImage[65536]{}; // ROM, video memory and RAM
    uint8_t outputLatch = 0;      // last value written to 0x6800-0x6FFF
    uint8_t keyboardRows[8]{};    // active-low matrix rows, rewritten by scanKeyboard
    uint8_t fontData[FONT_DATA_SIZE]{};
    uint8_t keyState[256]{}; // host key state by DIK scan code: 0x80 while the key is down
    uint32_t glyphAtlas[ATLAS_WIDTH * ATLAS_HEIGHT]{};  // every cell in both colour sets
    uint32_t frameBitmap[FRAME_WIDTH * FRAME_HEIGHT]{}; // the composed frame, row-major
    LatchLog latchLog;
    int64_t frameStartTime = 0; // emulated T-states since power-on at the start of the frame
    bool cassetteOutOn = false; // a program has driven the cassette output since power-on
    RomTrapState romTrap;
    MachineHost host;
    // The optional hardware: the choice, set before powerOnMachine and kept by it, and the state
    // that power-on (powerOnHardware) starts again.
    HardwareOptions hardware;
    uint32_t ramLength = 0x10000 - RAM_START; // bytes of fitted RAM from 0x7000 on
    uint8_t joysticksHeld[2]{};               // set by the host before each frame (joysticks.h)
    ExtendedVideo extendedVideo;
    bool graphicsPortWritten = false; // a program wrote port 0x20 while extended graphics were off
    OpenBasicState basic;             // the open ROM's BASIC (open_basic.h)
};

inline uint8_t* videoRam(VzMachine& m) {
    return m.memoryImage + VIDEO_RAM_START;
}

// The machine whose memory and devices the core's hooks (address_space.cpp) reach while its
// processor steps. runMachineFrame sets it around its frame; whoever steps a machine's processor
// by itself (executeOne, runFrame) or calls the hooks sets it first.
extern VzMachine* runningMachine;

// Emulated T-states since power-on, at the processor's current position in the frame. Inline:
// a tape loader asks for it on every poll of the cassette input.
inline int64_t machineTime(const VzMachine& m) {
    return m.frameStartTime + (m.cpu.cyclesPerFrame - m.cpu.cycleBudget);
}

// One frame of the machine, in this order: the keyboard scan (only when scanKeys; the host passes
// false while it is not the active application), the processor's frame with its interrupt, the
// frame's speaker and cassette samples, composing the picture, the wait for the frame's slot,
// and showing the picture.
void runMachineFrame(VzMachine& m, bool scanKeys);
// The same frame in its two halves around the processor's part, for a debugger that runs the
// processor by itself and may stop it inside the frame: the keyboard scan and the start of the
// latch's log; then everything after the frame interrupt.
void beginMachineFrame(VzMachine& m, bool scanKeys);
void endMachineFrame(VzMachine& m);
