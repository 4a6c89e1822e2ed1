// Checksum-guided repair on records whose faults are known: the bits it may flip are the bits the
// evidence marked, one or two of them, only when no other flip would do, and nothing else; and the
// status each record then has.
#include <gtest/gtest.h>

#include "tape/record_repair.h"
#include "tape_cases.h"

namespace {

struct RepairCase {
    std::string name;
    std::vector<tape::WeakBit> wrong; // flipped in the record as read
    std::vector<tape::WeakBit> weak;  // the bits the evidence marked, besides the wrong ones
    bool wrongAreWeak;                // whether the wrong bits are among the marked ones
    bool repaired;
};

using tape::RecordPart;

TEST(Repair, FlipsOnlyMarkedBitsWhenOneFlipAloneMendsTheChecksum) {
    const tape::TapeRecord record = madeUpRecord("R", tape::TYPE_BASIC, 0x7AE9, 40, 5);
    const uint32_t checksumLow = 40, checksumHigh = 41;
    const std::vector<tape::WeakBit> others = {
        {3, 0, 0.2f}, {7, 5, 0.3f}, {20, 7, 0.25f}, {checksumHigh, 2, 0.4f}};
    uint32_t alike = 0;
    while (alike == 12 || (record.data[alike] >> 3 & 1) == (record.data[12] >> 3 & 1))
        ++alike;
    const std::vector<RepairCase> cases = {
        {"one data bit", {{12, 3, 0.1f}}, others, true, true},
        {"two data bits", {{12, 3, 0.1f}, {30, 6, 0.15f}}, others, true, true},
        {"a bit of the checksum", {{checksumLow, 4, 0.05f}}, others, true, true},
        {"a data bit and a checksum bit", {{2, 1, 0.1f}, {checksumHigh, 7, 0.1f}}, others, true, true},
        {"a wrong bit the reader was sure of", {{12, 3, 0.9f}}, others, false, false},
        {"three wrong bits", {{12, 3, 0.1f}, {13, 3, 0.1f}, {30, 0, 0.1f}}, others, true, false},
        {"a bit of the checksum's high byte alone",
         {{checksumHigh, 6, 0.1f, 0, RecordPart::Checksum}},
         {},
         true,
         true},
        {"a bit of the checksum's high byte among others",
         {{checksumHigh, 0, 0.1f, 0, RecordPart::Checksum}},
         others,
         true,
         true},
        // Bit 3 of byte 12 or of another byte whose bit 3 reads alike: the sum cannot say which.
        {"two bits that mend alike", {{12, 3, 0.1f}}, {{alike, 3, 0.2f}}, true, false},
        {"a marked bit of the addresses",
         {{12, 3, 0.1f}},
         {{0, 1, 0.1f, 0, RecordPart::Addresses}},
         true,
         false},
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
        d.uncertain = c.weak;
        if (c.wrongAreWeak) d.uncertain.insert(d.uncertain.end(), c.wrong.begin(), c.wrong.end());
        for (tape::WeakBit& w : d.uncertain) {
            if (w.part == RecordPart::Data && w.byte >= checksumLow) w.part = RecordPart::Checksum;
        }
        d.uncertainCount = d.uncertain.size();
        EXPECT_EQ(tape::repairRecord(d), c.repaired);
        if (!c.repaired) {
            EXPECT_EQ(d.fault, tape::RecordFault::Checksum);
            EXPECT_TRUE(d.repaired.empty());
            EXPECT_EQ(tape::recordStatus(d), tape::RecordStatus::Damaged);
            continue;
        }
        EXPECT_EQ(d.fault, tape::RecordFault::None);
        EXPECT_EQ(d.record.data, record.data);
        EXPECT_EQ(d.checksumRead, tape::recordChecksum(record));
        EXPECT_EQ(d.repaired.size(), c.wrong.size());
        // Marked bits left as they were keep the record suspect.
        EXPECT_EQ(tape::recordStatus(d),
                  c.weak.empty() ? tape::RecordStatus::Repaired : tape::RecordStatus::Suspect);
    }
}

TEST(Repair, StatusOfARecordWhoseChecksumHolds) {
    const tape::TapeRecord record = madeUpRecord("R", tape::TYPE_BASIC, 0x7AE9, 10, 3);
    struct StatusCase {
        std::string name;
        std::vector<tape::WeakBit> marked;
        std::size_t uncertainCount;
        tape::RecordStatus status;
    };
    const std::vector<StatusCase> cases = {
        {"nothing marked", {}, 0, tape::RecordStatus::Ok},
        {"a marked data bit", {{4, 1, 0.1f}}, 1, tape::RecordStatus::Suspect},
        {"a marked character of the name",
         {{0, 1, 0.1f, 0, RecordPart::Name}},
         1,
         tape::RecordStatus::Suspect},
        {"more marked than kept", {}, 1, tape::RecordStatus::Suspect},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        tape::DecodedRecord d;
        d.record = record;
        d.reached = RecordPart::End;
        d.uncertain = c.marked;
        d.uncertainCount = c.uncertainCount;
        EXPECT_EQ(tape::recordStatus(d), c.status);
        // Nothing to repair where the checksum holds.
        EXPECT_FALSE(tape::repairRecord(d));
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
