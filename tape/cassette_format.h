// The cassette record as the tape library holds it, its end address and checksum. The facts of
// the format (timing, layout, type bytes) are in format/cassette_record.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/cassette_record.h"

namespace tape {

// The format's facts under the names the tape library uses.
using ::BIT_CELL_US;
using ::LEADER_BYTE;
using ::LEADER_COUNT;
using ::LONG_CYCLE_US;
using ::MIN_LEADER_COUNT;
using ::PAUSE_US;
using ::SHORT_CYCLE_US;
using ::SYNC_BYTE;
using ::SYNC_COUNT;
using ::TRAILER_COUNT;
using ::TYPE_BASIC;
using ::TYPE_MACHINE_CODE;
constexpr std::size_t NAME_LIMIT = VZ_NAME_SIZE;

// One record as the machine sees it: what a tape holds once the signal is decoded.
struct TapeRecord {
    uint8_t type = TYPE_MACHINE_CODE;
    std::string name;          // raw bytes, without the terminating 0x00
    uint16_t start = 0;        // address of the first data byte
    std::vector<uint8_t> data; // at most 65535 bytes
};

// The exclusive end address written to tape: start + length, modulo 65536.
uint16_t endAddress(const TapeRecord& record);

// The checksum the record carries: the sum modulo 65536 of the four address bytes and the data.
uint16_t recordChecksum(const TapeRecord& record);

// A short name for a type byte: "BASIC", "MC", or "DATA".
const char* typeName(uint8_t type);

} // namespace tape
