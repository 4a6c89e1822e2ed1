// The cassette signal of a record as the VZ ROM writes it, one half cycle at a time, so that a
// statement writing a record can stop at the end of its slice and go on in the next.
//
// The record is a row of elements: the leader, the sync bytes, the type, the name and its 0
// byte, the pause, the four address bytes, the data, the checksum, the trailer and a closing
// cycle. A byte's bits go most significant first, each a short cycle and then a long one (0) or
// two more short ones (1); a cycle is its high half and then its low half. The timing is the
// format's (format/cassette_record.h) in T-states of the VZ's processor.
#pragma once

#include <array>
#include <cstdint>

#include "format/cassette_record.h"

// T-states a second of the VZ's processor, as the machine's clock has it.
constexpr int64_t BASIC_CLOCK_RATE = 3580000;

constexpr int32_t tapeTStates(double microseconds) {
    return static_cast<int32_t>(microseconds * static_cast<double>(BASIC_CLOCK_RATE) / 1e6 + 0.5);
}
constexpr int32_t TAPE_SHORT_HALF = tapeTStates(SHORT_CYCLE_US / 2);
constexpr int32_t TAPE_LONG_HALF = tapeTStates(LONG_CYCLE_US / 2);
constexpr int32_t TAPE_PAUSE = tapeTStates(PAUSE_US);

// What the record holds before its data, and where the data lies in memory.
struct TapeHead {
    uint8_t type = TYPE_BASIC;
    std::array<uint8_t, VZ_NAME_SIZE> name{};
    uint8_t nameLength = 0;
    uint16_t start = 0;
    uint16_t end = 0; // exclusive
};

struct TapeHalfCycle {
    bool high = false;
    int32_t length = 0; // T-states
};

// Where the writing stands: the element, the half cycle within it, and the sum of the address
// and data bytes written so far, which the checksum is.
struct TapeWriting {
    uint32_t element = 0;
    uint8_t half = 0;
    uint16_t sum = 0;
};

// The next half cycle of the record and the writing moved past it; false at the record's end.
// read gives the bytes of memory the data comes from.
template <typename Read>
bool nextTapeHalfCycle(const TapeHead& head, Read read, TapeWriting& at, TapeHalfCycle& out);

// The byte of element index that is a byte, or -1 for the pause, -2 for the closing cycle, -3 past
// the end; summed tells whether the checksum counts it; sum is the checksum's so far.
template <typename Read>
int tapeElementByte(const TapeHead& head, Read read, uint32_t index, uint16_t sum, bool& summed);

// ---------------------------------------------------------------- the templates' bodies

template <typename Read>
int tapeElementByte(const TapeHead& head, Read read, uint32_t index, uint16_t sum, bool& summed) {
    const uint32_t dataLength = static_cast<uint16_t>(head.end - head.start);
    uint32_t first = 0;
    summed = false;
    const auto within = [&](uint32_t count) {
        const bool inside = index < first + count;
        if (!inside) first += count;
        return inside;
    };
    if (within(LEADER_COUNT)) return LEADER_BYTE;
    if (within(SYNC_COUNT)) return SYNC_BYTE;
    if (within(1)) return head.type;
    if (within(head.nameLength)) return head.name[index - first];
    if (within(1)) return 0;
    if (within(1)) return -1;
    const uint8_t addresses[4] = {static_cast<uint8_t>(head.start & 0xFF),
                                  static_cast<uint8_t>(head.start >> 8),
                                  static_cast<uint8_t>(head.end & 0xFF), static_cast<uint8_t>(head.end >> 8)};
    summed = true;
    if (within(4)) return addresses[index - first];
    if (within(dataLength)) return read(static_cast<uint16_t>(head.start + (index - first)));
    summed = false;
    if (within(2)) return index == first ? sum & 0xFF : sum >> 8;
    if (within(TRAILER_COUNT)) return 0;
    if (within(1)) return -2;
    return -3;
}

template <typename Read>
bool nextTapeHalfCycle(const TapeHead& head, Read read, TapeWriting& at, TapeHalfCycle& out) {
    for (;;) {
        bool summed = false;
        const int byte = tapeElementByte(head, read, at.element, at.sum, summed);
        if (byte == -3) return false;
        if (byte == -1 || byte == -2) {
            // The pause: the low level; the closing cycle: a last short one, so that a reader timing
            // from rise to rise sees the trailer's last cycle end.
            const int halves = byte == -1 ? 1 : 2;
            if (at.half < halves) {
                out = byte == -1 ? TapeHalfCycle{false, TAPE_PAUSE}
                                 : TapeHalfCycle{at.half == 0, TAPE_SHORT_HALF};
                ++at.half;
                return true;
            }
        } else {
            // The half cycles of the byte's bits in turn: four for a 0, six for a 1.
            int passed = 0;
            for (int bit = 7; bit >= 0; --bit) {
                const bool one = (byte >> bit & 1) != 0;
                const int halves = one ? 6 : 4;
                if (at.half < passed + halves) {
                    const int inCell = at.half - passed;
                    const bool longCycle = !one && inCell >= 2;
                    out = {inCell % 2 == 0, longCycle ? TAPE_LONG_HALF : TAPE_SHORT_HALF};
                    ++at.half;
                    return true;
                }
                passed += halves;
            }
        }
        if (summed) at.sum = static_cast<uint16_t>(at.sum + byte);
        ++at.element;
        at.half = 0;
    }
}
