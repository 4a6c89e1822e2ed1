// The open BASIC as part of the machine: whether the open ROM has entered it, and the record of
// what the interpreter keeps outside RAM (basic/basic_machine.h). The rest of its state lives in
// RAM, where the real BASIC keeps it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "basic/basic_machine.h"

// A note of SOUND for the speaker: centihertz (0 a rest) for cycles T-states.
struct BasicNote {
    int32_t centihertz = 0;
    int32_t cycles = 0;
};
// Notes held at once; a SOUND of more is silent past them, in its own time.
constexpr int BASIC_NOTES_HELD = 32;

struct OpenBasicState {
    bool entered = false; // the open ROM's BASIC entry has started the interpreter since power-on
    BasicRecord record;
    // The notes still to sound, the first playing, and the T-states since the speaker last moved.
    BasicNote notes[BASIC_NOTES_HELD]{};
    uint8_t noteCount = 0;
    int32_t sinceToggle = 0;
};

// The file form (the state file's "BASC" section): every field of BasicRecord in its order,
// little-endian, enums and flags a byte each; then the notes' count (u8), each note (centihertz
// and cycles, i32 each) and the time since the speaker moved (i32).
void appendBasicRecord(std::vector<uint8_t>& out, const OpenBasicState& basic);
// All or nothing: false, with error saying which value is wrong, when the bytes are not exactly
// what a BASIC can hold.
bool readBasicRecord(std::span<const uint8_t> bytes, OpenBasicState& basic, std::string& error);
