/*
 * Computes what follows from a record's fields; the checksum also covers the end address, so
 * changing endAddress changes both.
 */
#include "tape/cassette_format.h"

namespace tape {

uint16_t endAddress(const TapeRecord& record) {
    // Start 0xFFF0 with 32 bytes wraps to 0x0010.
    return static_cast<uint16_t>(record.start + record.data.size());
}

uint16_t recordChecksum(const TapeRecord& record) {
    const uint16_t end = endAddress(record);
    unsigned sum = (record.start & 0xFF) + (record.start >> 8) + (end & 0xFF) + (end >> 8);
    for (uint8_t byte : record.data)
        sum += byte;
    return static_cast<uint16_t>(sum);
}

const char* typeName(uint8_t type) {
    return type == TYPE_BASIC ? "BASIC" : type == TYPE_MACHINE_CODE ? "MC" : "DATA";
}

} // namespace tape
