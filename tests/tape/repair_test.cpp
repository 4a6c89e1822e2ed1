// Checksum-guided repair on records whose faults are known: the bits it may flip are the weak bits
// the reader kept, one or two of them, and nothing else.
#include <gtest/gtest.h>

#include "tape/record_repair.h"
#include "tape_cases.h"

namespace {

struct RepairCase {
    std::string name;
    std::vector<tape::WeakBit> wrong; // flipped in the record as read
    std::vector<tape::WeakBit> weak;  // the weak bits the reader kept, besides the wrong ones
    bool wrongAreWeak;                // whether the wrong bits are among the weak ones
    bool repaired;
};

TEST(Repair, FlipsOnlyWeakBitsUntilTheChecksumHolds) {
    const tape::TapeRecord record = madeUpRecord("R", tape::TYPE_BASIC, 0x7AE9, 40, 5);
    const uint32_t checksumLow = 40, checksumHigh = 41;
    const std::vector<tape::WeakBit> others = {
        {3, 0, 0.2f}, {7, 5, 0.3f}, {20, 7, 0.25f}, {checksumHigh, 2, 0.4f}};
    const std::vector<RepairCase> cases = {
        {"one data bit", {{12, 3, 0.1f}}, others, true, true},
        {"two data bits", {{12, 3, 0.1f}, {30, 6, 0.15f}}, others, true, true},
        {"a bit of the checksum", {{checksumLow, 4, 0.05f}}, others, true, true},
        {"a data bit and a checksum bit", {{2, 1, 0.1f}, {checksumHigh, 7, 0.1f}}, others, true, true},
        {"a wrong bit the reader was sure of", {{12, 3, 0.9f}}, others, false, false},
        {"three wrong bits", {{12, 3, 0.1f}, {13, 3, 0.1f}, {30, 0, 0.1f}}, others, true, false},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        tape::DecodedRecord d;
        d.record = record;
        d.end = tape::endAddress(record);
        d.checksumRead = tape::recordChecksum(record);
        d.reached = tape::RecordPart::End;
        for (const tape::WeakBit& w : c.wrong) {
            if (w.byte < record.data.size())
                d.record.data[w.byte] = static_cast<uint8_t>(d.record.data[w.byte] ^ (1 << w.bit));
            else
                d.checksumRead =
                    static_cast<uint16_t>(d.checksumRead ^ (1 << (w.bit + 8 * (w.byte - checksumLow))));
        }
        d.fault = tape::RecordFault::Checksum;
        d.weakBits = c.weak;
        if (c.wrongAreWeak) d.weakBits.insert(d.weakBits.end(), c.wrong.begin(), c.wrong.end());
        EXPECT_EQ(tape::repairRecord(d), c.repaired);
        if (!c.repaired) {
            EXPECT_EQ(d.fault, tape::RecordFault::Checksum);
            EXPECT_TRUE(d.repaired.empty());
            continue;
        }
        EXPECT_EQ(d.fault, tape::RecordFault::None);
        EXPECT_EQ(d.record.data, record.data);
        EXPECT_EQ(d.checksumRead, tape::recordChecksum(record));
        EXPECT_EQ(d.repaired.size(), c.wrong.size());
    }
}

TEST(Repair, LeavesOtherFaultsAlone) {
    tape::DecodedRecord d;
    d.fault = tape::RecordFault::SignalLost;
    d.weakBits = {{0, 0, 0.1f}};
    EXPECT_FALSE(tape::repairRecord(d));
    EXPECT_EQ(d.fault, tape::RecordFault::SignalLost);
}

} // namespace
