// Reading a record from the cassette input as the VZ ROM does: the level is looked at every
// TAPE_POLL T-states, each rise ends a cycle, a cycle longer than TAPE_CYCLE_THRESHOLD (halfway
// between a short and a long one) is long. A long cycle ends a 0 bit, so the first one after a
// gap sets the cells' frame; the bits then run until the last eight read are the first sync
// byte, and from there the record goes byte by byte. The pause after the name only lengthens the
// name's last cycle. Where the reading stands is plain values, kept in the BASIC's record.
#pragma once

#include <array>
#include <cstdint>

#include "basic/tape_signal.h"

constexpr int32_t TAPE_POLL = 50;
constexpr int32_t TAPE_CYCLE_THRESHOLD = (2 * TAPE_SHORT_HALF + 2 * TAPE_LONG_HALF) / 2;
// A cycle longer than this is a gap: the reading starts again with the next leader. Longer than a
// long cycle with the pause after it.
constexpr int32_t TAPE_GAP = TAPE_PAUSE + 4 * TAPE_LONG_HALF;

enum class TapeCell : uint8_t { ALIGN, FIRST, SECOND, THIRD };
enum class TapePart : uint8_t { HUNT, SYNC, TYPE, NAME, ADDRESSES, DATA, CHECKSUM, DONE };

struct TapeReading {
    TapeCell cell = TapeCell::ALIGN;
    TapePart part = TapePart::HUNT;
    bool level = false;
    int32_t sinceRise = TAPE_GAP + 1;
    uint8_t shift = 0; // the bits read, the last in bit 0
    uint8_t bits = 0;  // of the byte being read, once the bytes are framed
    uint8_t count = 0; // bytes of the part read
    TapeHead record;   // the record's type, name and addresses as read
    uint16_t at = 0;   // where its next data byte goes
    uint16_t sum = 0;
    uint16_t checksumRead = 0;
};

// A byte of the record read: what the reading does with it is the caller's, told by the part it
// belonged to (the reading has moved on already).
struct TapeByte {
    TapePart part;
    uint8_t value;
};

// Takes one look at the level; true with byte set when a byte of the record was completed.
bool readTapeLevel(TapeReading& reading, bool high, TapeByte& byte);
