/*
 * Turns looks at the cassette level into the bytes of a record, in stages that each feed the next:
 * rises give cycle lengths, cycles give bits, bits give bytes, and bytes fill in the record's head
 * or are handed out. Most looks complete nothing and return false. All state is in the
 * TapeReading, so a caller can stop after any look and go on later with the same one.
 */
#include "basic/tape_reading.h"

namespace {

constexpr uint8_t ADDRESS_BYTES = 4;
constexpr uint8_t CHECKSUM_BYTES = 2;

// Called at a rise, from which the next cycle is timed. The level is kept, or a line still high
// would count as rising again at the next look.
void startAgain(TapeReading& reading) {
    const bool level = reading.level;
    reading = {};
    reading.level = level;
    reading.sinceRise = 0;
}

// A whole byte: into the record's head, or handed out.
bool takeByte(TapeReading& r, uint8_t value, TapeByte& byte) {
    byte = {r.part, value};
    switch (r.part) {
    case TapePart::SYNC:
        if (value != SYNC_BYTE) {
            startAgain(r);
            return false;
        }
        // The count is already 1 here, for the sync byte that ended the hunt.
        if (++r.count == SYNC_COUNT) r.part = TapePart::TYPE;
        return false;
    case TapePart::TYPE:
        r.record.type = value;
        r.part = TapePart::NAME;
        return true;
    case TapePart::NAME:
        if (value == 0) {
            r.part = TapePart::ADDRESSES;
            r.count = 0;
        } else if (r.record.nameLength < VZ_NAME_SIZE) {
            r.record.name[r.record.nameLength++] = value;
        }
        return true;
    case TapePart::ADDRESSES:
        r.sum = static_cast<uint16_t>(r.sum + value);
        // Start and then end, each low byte first: E9 then 7A makes 0x7AE9.
        if (r.count < 2)
            r.record.start = static_cast<uint16_t>(r.count == 0 ? value : r.record.start | value << 8);
        else
            r.record.end = static_cast<uint16_t>(r.count == 2 ? value : r.record.end | value << 8);
        if (++r.count == ADDRESS_BYTES) {
            r.at = r.record.start;
            // A record without data must skip DATA, where at is compared only after it moves on:
            // it would otherwise run through all 65536 addresses before meeting the end.
            r.part = r.record.start == r.record.end ? TapePart::CHECKSUM : TapePart::DATA;
            r.count = 0;
        }
        return true;
    case TapePart::DATA:
        r.sum = static_cast<uint16_t>(r.sum + value);
        // Moved on before the byte is handed out, so the byte's own address is at - 1.
        ++r.at;
        if (r.at == r.record.end) {
            r.part = TapePart::CHECKSUM;
            r.count = 0;
        }
        return true;
    case TapePart::CHECKSUM:
        // Only gathered here; comparing it with sum is left to the caller.
        r.checksumRead = static_cast<uint16_t>(r.count == 0 ? value : r.checksumRead | value << 8);
        if (++r.count == CHECKSUM_BYTES) r.part = TapePart::DONE;
        return true;
    case TapePart::HUNT:
    case TapePart::DONE: return false;
    }
    return false;
}

bool takeBit(TapeReading& r, bool one, TapeByte& byte) {
    r.shift = static_cast<uint8_t>(r.shift << 1 | (one ? 1 : 0));
    if (r.part == TapePart::HUNT) {
        // Tried after every bit, as the byte boundaries are unknown until this match sets them.
        if (r.shift == SYNC_BYTE) {
            r.part = TapePart::SYNC;
            r.count = 1;
            r.bits = 0;
        }
        return false;
    }
    if (++r.bits < 8) return false;
    r.bits = 0;
    return takeByte(r, r.shift, byte);
}

bool takeCycle(TapeReading& r, int32_t length, TapeByte& byte) {
    if (length > TAPE_GAP) {
        startAgain(r);
        return false;
    }
    const bool longCycle = length >= TAPE_CYCLE_THRESHOLD;
    switch (r.cell) {
    case TapeCell::ALIGN:
        if (longCycle) r.cell = TapeCell::FIRST;
        return false;
    // A bit's first cycle is short either way, so its length is not looked at. The second decides:
    // long ends a 0, short means a third follows and the bit is 1.
    case TapeCell::FIRST: r.cell = TapeCell::SECOND; return false;
    case TapeCell::SECOND:
        if (!longCycle) {
            r.cell = TapeCell::THIRD;
            return false;
        }
        r.cell = TapeCell::FIRST;
        return takeBit(r, false, byte);
    case TapeCell::THIRD: r.cell = TapeCell::FIRST; return takeBit(r, true, byte);
    }
    return false;
}

} // namespace

bool readTapeLevel(TapeReading& reading, bool high, TapeByte& byte) {
    // Counting stops once past the gap length, so a long silence cannot overflow it.
    if (reading.sinceRise <= TAPE_GAP) reading.sinceRise += TAPE_POLL;
    const bool rise = high && !reading.level;
    reading.level = high;
    if (!rise) return false;
    const int32_t length = reading.sinceRise;
    reading.sinceRise = 0;
    return takeCycle(reading, length, byte);
}
