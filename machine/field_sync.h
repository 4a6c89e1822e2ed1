// The video chip's field-sync output, which raises the frame interrupt and shows on bit 7 of
// every keyboard read: low from the interrupt on for a short part of the frame, high after.
#pragma once

#include <cstdint>

constexpr uint8_t FIELD_SYNC_BIT = 0x80;
// How long the pulse stays low: about 2 ms of the 3.58 MHz clock. Not known exactly.
constexpr int32_t FIELD_SYNC_LOW_T_STATES = 7000;

// Bit 7 of a keyboard read, from the T-states since the frame interrupt.
constexpr uint8_t fieldSyncBit(int32_t tStatesSinceInterrupt) {
    return tStatesSinceInterrupt >= FIELD_SYNC_LOW_T_STATES ? FIELD_SYNC_BIT : 0;
}
