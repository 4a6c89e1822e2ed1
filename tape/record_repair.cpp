/*
 * Works out by arithmetic which doubtful bits would explain a failed checksum, leaving the record
 * untouched until an answer is found. flipOf gives the effect of one flip on either side of the
 * comparison, repairRecord looks for one or two flips that close the gap, and apply then makes
 * them in the record. Every trial is weighed against the record as it was read.
 */
#include "tape/record_repair.h"

#include <algorithm>

namespace tape {

namespace {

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

} // namespace

bool repairRecord(DecodedRecord& r) {
    if (r.fault != RecordFault::Checksum) return false;
    std::vector<WeakBit> weak = r.weakBits;
    // Least certain first, so when several single flips would do, the one with the smallest margin
    // is taken.
    std::sort(weak.begin(), weak.end(),
              [](const WeakBit& a, const WeakBit& b) { return a.margin < b.margin; });
    // The difference the flips must make up, modulo 65536.
    const int gap = static_cast<uint16_t>(r.checksumRead - recordChecksum(r.record));
    // With a checksum read 4 above the computed one the gap is 4, and setting a clear bit 2 of a
    // data byte closes it: 4 + 0 - 4 = 0.
    const auto mends = [&](Flip f) { return static_cast<uint16_t>(gap + f.read - f.computed) == 0; };
    for (const WeakBit& w : weak) {
        if (mends(flipOf(r, w))) {
            apply(r, w);
            r.fault = RecordFault::None;
            return true;
        }
    }
    for (std::size_t i = 0; i < weak.size(); ++i) {
        for (std::size_t j = i + 1; j < weak.size(); ++j) {
            const Flip a = flipOf(r, weak[i]), b = flipOf(r, weak[j]);
            // Both effects come from the unflipped record, so a bit paired with itself would count
            // twice here, while its two flips would cancel out in apply.
            if (weak[i].byte == weak[j].byte && weak[i].bit == weak[j].bit) continue;
            if (mends({a.computed + b.computed, a.read + b.read})) {
                apply(r, weak[i]);
                apply(r, weak[j]);
                r.fault = RecordFault::None;
                return true;
            }
        }
    }
    return false;
}

} // namespace tape
