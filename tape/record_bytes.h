// A record as the bytes the VZ writes to tape, leader to trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tape/cassette_format.h"

namespace tape {

struct RecordLayout {
    int leaderCount = LEADER_COUNT;
    int trailerCount = TRAILER_COUNT;
};

struct TapeBytes {
    std::vector<uint8_t> bytes;  // leader, sync, type, name, 0x00, addresses, data, checksum, trailer
    std::size_t pauseBefore = 0; // index of the first address byte, where the pause goes
};

TapeBytes recordBytes(const TapeRecord& record, const RecordLayout& layout = {});

} // namespace tape
