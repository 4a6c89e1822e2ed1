/*
 * Turns a stream of bytes into a record, one byte per call, with the part reached so far as the
 * state of the machine. startRecord must come first; parseByte is then called until it answers
 * Done or NotRecord, and the record, whole or damaged, is left in current for the caller to take.
 * Along the way a running sum is kept for the checksum, and the least certain bits are noted.
 */
#include "tape/record_parser.h"

#include <algorithm>

namespace tape {

namespace {

constexpr std::size_t MAX_NAME = 255;
// A leader this long followed by no sync bytes is reported; a shorter one was probably noise.
constexpr int REPORTED_LEADER = 32;
// The weak bits kept for a repair: enough for two flips among the likely culprits.
constexpr std::size_t WEAK_BITS = 16;

// Keeps the bits of the byte at index among the weakest; one comparison per bit once the set is
// full and the bit is clear.
void keepWeakBits(RecordParser& p, uint32_t index, const float* margins, double byteEnd) {
    std::vector<WeakBit>& weak = p.current.weakBits;
    for (int k = 0; k < 8; ++k) {
        const float margin = margins[k];
        // Once the set is full, weakest holds the largest margin in it, so a bit has to be
        // strictly below that to replace the entry that has it.
        if (weak.size() == WEAK_BITS && !(margin < p.weakest)) continue;
        // Margins come in reading order and the first bit read is the highest: margin 0 belongs to
        // bit 7.
        const WeakBit bit{index, static_cast<uint8_t>(7 - k), margin, byteEnd};
        if (weak.size() < WEAK_BITS) {
            weak.push_back(bit);
        } else {
            *std::max_element(weak.begin(), weak.end(),
                              [](const WeakBit& a, const WeakBit& b) { return a.margin < b.margin; }) = bit;
        }
        if (weak.size() == WEAK_BITS) {
            p.weakest = std::max_element(weak.begin(), weak.end(), [](const WeakBit& a, const WeakBit& b) {
                            return a.margin < b.margin;
                        })->margin;
        }
    }
}

} // namespace

// Wipes all that is left of the record before. The leader bytes the caller has already used up to
// find the signal are passed in, so that they count towards the leader's length.
void startRecord(RecordParser& parser, double start, double cellLength, int leaderBytes) {
    parser = RecordParser{};
    parser.leaderBytes = leaderBytes;
    parser.current.start = start;
    parser.current.cellLength = cellLength;
}

// Sets fault only when it returns Done; margins may be null, and then no weak bits are kept.
ParseStep parseByte(RecordParser& p, uint8_t byte, double at, RecordFault& fault, const float* margins) {
    DecodedRecord& r = p.current;
    // Both checks come before the switch, which may append the byte and move on to the next part:
    // here the data size is still this byte's own index.
    if (margins && r.reached == RecordPart::Data)
        keepWeakBits(p, static_cast<uint32_t>(r.record.data.size()), margins, at);
    // Checksum bytes are numbered on from the data: after 100 data bytes they are 100 and 101.
    if (margins && r.reached == RecordPart::Checksum)
        keepWeakBits(p, static_cast<uint32_t>(p.length + p.partBytes), margins, at);
    switch (r.reached) {
    case RecordPart::Leader:
        if (byte == LEADER_BYTE) {
            ++p.leaderBytes;
        } else if (byte == SYNC_BYTE) {
            r.reached = RecordPart::Sync;
            r.syncAt = at;
            p.syncBytes = 1;
        } else if (p.leaderBytes >= REPORTED_LEADER) {
            fault = RecordFault::NoSync;
            return ParseStep::Done;
        } else {
            return ParseStep::NotRecord;
        }
        return ParseStep::More;
    case RecordPart::Sync:
        if (byte != SYNC_BYTE) {
            fault = RecordFault::NoSync;
            return ParseStep::Done;
        }
        if (++p.syncBytes == SYNC_COUNT) r.reached = RecordPart::Type;
        return ParseStep::More;
    case RecordPart::Type:
        r.record.type = byte;
        r.reached = RecordPart::Name;
        return ParseStep::More;
    case RecordPart::Name:
        if (byte == 0) {
            r.reached = RecordPart::Addresses;
            p.partBytes = 0;
            return ParseStep::Pause;
        }
        // The 255th character is still taken; only another one in place of the closing zero is a
        // fault.
        if (r.record.name.size() == MAX_NAME) {
            fault = RecordFault::NameTooLong;
            return ParseStep::Done;
        }
        r.record.name.push_back(static_cast<char>(byte));
        return ParseStep::More;
    case RecordPart::Addresses:
        p.checksum += byte;
        if (p.partBytes == 0) r.record.start = byte;
        if (p.partBytes == 1) r.record.start = static_cast<uint16_t>(r.record.start | byte << 8);
        if (p.partBytes == 2) r.end = byte;
        if (p.partBytes == 3) {
            r.end = static_cast<uint16_t>(r.end | byte << 8);
            // The end address is one past the last byte: 0x7AE9 to 0x7B00 gives 23. The difference
            // is taken modulo 65536, so an end below the start gives a large length, not a
            // negative one.
            p.length = static_cast<uint16_t>(r.end - r.record.start);
            r.record.data.reserve(p.length);
            // Without data the checksum follows at once; the Data case compares sizes only after
            // appending, so it would never match a length of 0.
            r.reached = p.length ? RecordPart::Data : RecordPart::Checksum;
            p.partBytes = 0;
            return ParseStep::More;
        }
        ++p.partBytes;
        return ParseStep::More;
    case RecordPart::Data:
        p.checksum += byte;
        r.record.data.push_back(byte);
        if (r.record.data.size() == p.length) {
            r.reached = RecordPart::Checksum;
            p.partBytes = 0;
        }
        return ParseStep::More;
    case RecordPart::Checksum:
        if (p.partBytes++ == 0) {
            r.checksumRead = byte;
            return ParseStep::More;
        }
        r.checksumRead = static_cast<uint16_t>(r.checksumRead | byte << 8);
        r.reached = RecordPart::End;
        // Only the low 16 bits of the sum count: 0x12345 matches a checksum of 0x2345. A mismatch
        // still ends in Done, with the data kept.
        fault =
            r.checksumRead == static_cast<uint16_t>(p.checksum) ? RecordFault::None : RecordFault::Checksum;
        return ParseStep::Done;
    case RecordPart::End: break;
    }
    return ParseStep::More;
}

} // namespace tape
