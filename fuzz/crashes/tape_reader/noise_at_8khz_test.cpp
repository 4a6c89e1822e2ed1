// Found by fuzz_tape_reader; not built, as it fails until the reader is mended (it then belongs in
// tests/tape/reader_test.cpp). At 8000 samples per second, Gaussian noise of 3.75 % of the signal
// makes the reader lose an empty record behind a leader of 139 bytes: it reports NoSync, reached
// Sync. With other noise seeds (about 98 of 100), at 2 % noise, or at 11025 samples per second the
// same record is found good.
#include "tape/cassette_format.h"
#include "tape/damage.h"
#include "tape/encoder.h"
#include "tape/reader.h"
#include "tape/record_bytes.h"

#include <gtest/gtest.h>

TEST(TapeReaderFuzzFinding, MildNoiseAt8kHzKeepsTheSync) {
    const double rate = 8000;
    const tape::TapeRecord record{.type = 0x00, .name = "", .start = 0, .data = {}};
    tape::RecordLayout layout;
    layout.leaderCount = 139;
    const tape::SignalTiming timing = tape::vzTiming(rate);
    tape::Signal signal;
    tape::appendSilence(signal, rate * 0.05);
    tape::appendRecord(signal, tape::recordBytes(record, layout), timing);
    tape::appendClosingEdge(signal, timing);
    tape::appendSilence(signal, rate * 0.05);
    tape::TapeDamage damage;
    damage.noise = 0.0375;
    damage.seed = 255;
    const tape::DamagedRecording damaged = tape::applyDamage(signal.samples, rate, damage);

    const std::vector<tape::FoundRecord> found = tape::readRecording(damaged.samples, rate, damaged.channels);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].decoded.fault, tape::RecordFault::None);
    EXPECT_EQ(found[0].decoded.reached, tape::RecordPart::End);
}
