// The robust reader on generated recordings, fed straight from memory.
#include <gtest/gtest.h>

#include "tape/reader.h"
#include "tape_cases.h"

namespace {

std::string describe(const tape::FoundRecord& found) {
    const tape::DecodedRecord& d = found.decoded;
    return "record \"" + d.record.name + "\" at " + std::to_string(found.seconds) + " s, fault " + std::to_string(static_cast<int>(d.fault)) +
           " in part " + std::to_string(static_cast<int>(d.reached)) + " at " + std::to_string(found.faultSeconds) + " s after " +
           std::to_string(d.record.data.size()) + " data bytes";
}

void expectRecords(const TapeCase& c) {
    SCOPED_TRACE(c.name);
    {
        const tape::DamagedRecording recording = tape::applyDamage(cleanRecording(c.records, c.sampleRate), c.sampleRate, c.damage);
        const std::vector<tape::FoundRecord> found = tape::readRecording(recording.samples, c.sampleRate, recording.channels);
        ASSERT_EQ(found.size(), c.records.size()) << (found.empty() ? "nothing found" : describe(found[0]));
        for (std::size_t i = 0; i < found.size(); ++i) {
            const tape::DecodedRecord& d = found[i].decoded;
            EXPECT_EQ(d.fault == tape::RecordFault::None, c.good[i]) << describe(found[i]);
            if (!c.good[i]) continue;
            EXPECT_EQ(d.record.name, c.records[i].name);
            EXPECT_EQ(d.record.type, c.records[i].type);
            EXPECT_EQ(d.record.start, c.records[i].start);
            EXPECT_EQ(d.record.data, c.records[i].data);
        }
    }
}

TEST(TapeReader, EveryDamageOfTheTable) {
    for (const TapeCase& c : tapeCases()) expectRecords(c);
}

}  // namespace
