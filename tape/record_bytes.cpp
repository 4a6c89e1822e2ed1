/*
 * Builds the byte sequence that parseByte takes apart again, appending the parts strictly in tape
 * order, so that a position in it is simply the size of the vector at that moment.
 */
#include "tape/record_bytes.h"

namespace tape {

namespace {

// Low byte first: 0x7AE9 goes out as E9, 7A, the order in which the parser puts words together.
void appendWord(std::vector<uint8_t>& bytes, uint16_t word) {
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

} // namespace

TapeBytes recordBytes(const TapeRecord& record, const RecordLayout& layout) {
    TapeBytes tape;
    std::vector<uint8_t>& bytes = tape.bytes;
    bytes.reserve(static_cast<std::size_t>(layout.leaderCount + layout.trailerCount) + record.name.size() +
                  record.data.size() + 16);
    bytes.assign(static_cast<std::size_t>(layout.leaderCount), LEADER_BYTE);
    bytes.insert(bytes.end(), SYNC_COUNT, SYNC_BYTE);
    bytes.push_back(record.type);
    bytes.insert(bytes.end(), record.name.begin(), record.name.end());
    bytes.push_back(0);
    // Taken before the start address is appended, so the size is the index of its low byte.
    tape.pauseBefore = bytes.size();
    appendWord(bytes, record.start);
    appendWord(bytes, endAddress(record));
    bytes.insert(bytes.end(), record.data.begin(), record.data.end());
    appendWord(bytes, recordChecksum(record));
    bytes.insert(bytes.end(), static_cast<std::size_t>(layout.trailerCount), 0);
    return tape;
}

} // namespace tape
