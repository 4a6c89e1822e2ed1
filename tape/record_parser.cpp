#include "tape/record_parser.h"

#include <algorithm>

namespace tape {

namespace {

constexpr std::size_t MAX_NAME = 255;
// A leader this long followed by no sync bytes is reported; a shorter one was probably noise.
constexpr int REPORTED_LEADER = 32;
// The weak bits kept for a repair: enough for two flips among the likely culprits.
constexpr std::size_t WEAK_BITS = 16;

// The evidence rule. A bit is uncertain when its margin is less than this share of the record's
// typical margin (a wrong bit of a dropout or a slip has a small margin where the record's right
// bits have a clear one, whatever the filter or the noise made of them all), or when the size of
// its cell's signal lies outside this range of the cells' before (a dropout, a jump in level, a
// clipped or wrapped stretch). The typical margin settles over the leader's first bytes.
constexpr double UNCERTAIN_MARGIN_SHARE = 0.25;
constexpr float LEAST_PRESENCE = 0.5f, MOST_PRESENCE = 2.0f;
constexpr uint64_t SETTLING_BITS = 64;
constexpr uint64_t MARGIN_MEMORY = 256; // bits the typical margin follows

// Keeps the bits of the byte at index among the weakest; one comparison per bit once the set is
// full and the bit is clear.
void keepWeakBits(RecordParser& p, uint32_t index, const BitEvidence* evidence, double byteEnd) {
    std::vector<WeakBit>& weak = p.current.weakBits;
    for (int k = 0; k < 8; ++k) {
        const float margin = evidence[k].margin;
        if (weak.size() == WEAK_BITS && !(margin < p.weakest)) continue;
        const WeakBit bit{index,
                          static_cast<uint8_t>(7 - k),
                          margin,
                          byteEnd,
                          index >= p.length ? RecordPart::Checksum : RecordPart::Data,
                          evidence[k].presence};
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

// Follows the typical margin, and marks the byte's uncertain bits when it is part of the record.
void weighEvidence(RecordParser& p, const BitEvidence* evidence, double byteEnd) {
    DecodedRecord& r = p.current;
    RecordPart part = r.reached;
    uint32_t index = static_cast<uint32_t>(p.partBytes);
    if (part == RecordPart::Type) index = 0;
    if (part == RecordPart::Name) index = static_cast<uint32_t>(r.record.name.size());
    if (part == RecordPart::Data) index = static_cast<uint32_t>(r.record.data.size());
    if (part == RecordPart::Checksum) index = static_cast<uint32_t>(p.length + p.partBytes);
    const bool content = part >= RecordPart::Type && part <= RecordPart::Checksum;
    for (int k = 0; k < 8; ++k) {
        if (content && p.bitsSeen >= SETTLING_BITS && uncertainBit(evidence[k], p.typicalMargin)) {
            if (r.uncertain.size() < DecodedRecord::MAX_UNCERTAIN)
                r.uncertain.push_back(
                    {index, static_cast<uint8_t>(7 - k), evidence[k].margin, byteEnd, part});
            ++r.uncertainCount;
        }
        ++p.bitsSeen;
        p.typicalMargin +=
            (evidence[k].margin - p.typicalMargin) / static_cast<double>(std::min(p.bitsSeen, MARGIN_MEMORY));
    }
}

} // namespace

bool uncertainBit(const BitEvidence& evidence, double typicalMargin) {
    return evidence.margin < UNCERTAIN_MARGIN_SHARE * typicalMargin || !signalPresent(evidence.presence);
}

bool signalPresent(float presence) {
    return presence >= LEAST_PRESENCE && presence <= MOST_PRESENCE;
}

// Wipes all that is left of the record before. The leader bytes the caller has already used up to
// find the signal are passed in, so that they count towards the leader's length.
void startRecord(RecordParser& parser, double start, double cellLength, int leaderBytes) {
    parser = RecordParser{};
    parser.leaderBytes = leaderBytes;
    parser.current.start = start;
    parser.current.cellLength = cellLength;
}

ParseStep parseByte(RecordParser& p, uint8_t byte, double at, RecordFault& fault,
                    const BitEvidence* evidence) {
    DecodedRecord& r = p.current;
    if (evidence && r.reached == RecordPart::Data)
        keepWeakBits(p, static_cast<uint32_t>(r.record.data.size()), evidence, at);
    if (evidence && r.reached == RecordPart::Checksum)
        keepWeakBits(p, static_cast<uint32_t>(p.length + p.partBytes), evidence, at);
    if (evidence) weighEvidence(p, evidence, at);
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
            p.length = static_cast<uint16_t>(r.end - r.record.start);
            r.record.data.reserve(p.length);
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
        fault =
            r.checksumRead == static_cast<uint16_t>(p.checksum) ? RecordFault::None : RecordFault::Checksum;
        return ParseStep::Done;
    case RecordPart::End: break;
    }
    return ParseStep::More;
}

} // namespace tape
