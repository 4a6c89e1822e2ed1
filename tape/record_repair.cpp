#include "tape/record_repair.h"

#include <algorithm>

namespace tape {

namespace {

// Flips of more marked bits than this are not tried: a stretch so unsure is damage, not a bit.
constexpr std::size_t MOST_CANDIDATES = 32;

// What flipping the bit does to the computed checksum and to the one read.
struct Flip {
    int computed = 0, read = 0;
};

Flip flipOf(const DecodedRecord& r, const WeakBit& w) {
    const std::size_t length = r.record.data.size();
    if (w.byte < length) {
        const int value = 1 << w.bit;
        return {(r.record.data[w.byte] >> w.bit & 1) ? -value : value, 0};
    }
    // Byte length + 1 with bit 3 is bit 11 of the checksum read, so its flip changes that by 2048.
    const int value = 1 << (w.bit + 8 * static_cast<int>(w.byte - length));
    return {0, (r.checksumRead & value) ? -value : value};
}

void apply(DecodedRecord& r, const WeakBit& w) {
    const std::size_t length = r.record.data.size();
    if (w.byte < length)
        r.record.data[w.byte] = static_cast<uint8_t>(r.record.data[w.byte] ^ (1 << w.bit));
    else
        r.checksumRead = static_cast<uint16_t>(r.checksumRead ^ (1 << (w.bit + 8 * (w.byte - length))));
    r.repaired.push_back(w);
}

bool sameBit(const WeakBit& a, const WeakBit& b) {
    return a.part == b.part && a.byte == b.byte && a.bit == b.bit;
}

} // namespace

RecordStatus recordStatus(const DecodedRecord& r) {
    if (r.fault != RecordFault::None) return RecordStatus::Damaged;
    const bool unflipped = r.uncertainCount > r.uncertain.size() ||
                           std::any_of(r.uncertain.begin(), r.uncertain.end(), [&](const WeakBit& u) {
                               return std::none_of(r.repaired.begin(), r.repaired.end(),
                                                   [&](const WeakBit& w) { return sameBit(u, w); });
                           });
    if (unflipped) return RecordStatus::Suspect;
    return r.repaired.empty() ? RecordStatus::Ok : RecordStatus::Repaired;
}

const char* statusName(RecordStatus status) {
    switch (status) {
    case RecordStatus::Ok: return "ok";
    case RecordStatus::Repaired: return "repaired";
    case RecordStatus::Suspect: return "suspect";
    case RecordStatus::Damaged: return "damaged";
    }
    return "";
}

bool repairRecord(DecodedRecord& r) {
    if (r.fault != RecordFault::Checksum || r.uncertainCount > r.uncertain.size()) return false;
    // A marked address bit changes the length the sum covers: no flip of the data can be trusted.
    std::vector<WeakBit> marked;
    for (const WeakBit& u : r.uncertain) {
        if (u.part == RecordPart::Addresses) return false;
        if (u.part == RecordPart::Data || u.part == RecordPart::Checksum) marked.push_back(u);
    }
    if (marked.size() > MOST_CANDIDATES) return false;
    // The difference the flips must make up, modulo 65536.
    const int gap = static_cast<uint16_t>(r.checksumRead - recordChecksum(r.record));
    const auto mends = [&](Flip f) { return static_cast<uint16_t>(gap + f.read - f.computed) == 0; };
    // The fewest flips first: one bit, and only when no other single bit would do; then two.
    std::vector<std::vector<WeakBit>> found;
    for (const WeakBit& w : marked) {
        if (mends(flipOf(r, w))) found.push_back({w});
    }
    for (std::size_t i = 0; found.empty() && i < marked.size(); ++i) {
        for (std::size_t j = i + 1; j < marked.size(); ++j) {
            const Flip a = flipOf(r, marked[i]), b = flipOf(r, marked[j]);
            if (mends({a.computed + b.computed, a.read + b.read})) found.push_back({marked[i], marked[j]});
        }
    }
    if (found.size() != 1) return false;
    for (const WeakBit& w : found[0])
        apply(r, w);
    r.fault = RecordFault::None;
    return true;
}

} // namespace tape
