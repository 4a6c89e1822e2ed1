// The robust reader on generated recordings, fed straight from memory.
#include <gtest/gtest.h>

#include <cmath>

#include "tape/byte_samples.h"
#include "tape/encoder.h"
#include "tape/reader.h"
#include "tape/record_repair.h"
#include "tape_cases.h"

namespace {

std::string describe(const tape::FoundRecord& found) {
    const tape::DecodedRecord& d = found.decoded;
    return "record \"" + d.record.name + "\" at " + std::to_string(found.seconds) + " s, fault " +
           std::to_string(static_cast<int>(d.fault)) + " in part " +
           std::to_string(static_cast<int>(d.reached)) + " at " + std::to_string(found.faultSeconds) +
           " s after " + std::to_string(d.record.data.size()) + " data bytes";
}

void expectRecords(const TapeCase& c) {
    SCOPED_TRACE(c.name);
    {
        const tape::DamagedRecording recording =
            tape::applyDamage(cleanRecording(c.records, c.sampleRate), c.sampleRate, c.damage);
        const std::vector<tape::FoundRecord> found =
            tape::readRecording(recording.samples, c.sampleRate, recording.channels);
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
    for (const TapeCase& c : tapeCases())
        expectRecords(c);
}

// Clean recordings at common rates, in the VZ ROM's timing and in vzwav's default one (a short
// cycle of rate / 2756 whole samples, about two thirds of the ROM's), as 8-bit samples.
TEST(TapeReader, CleanAtEveryRate) {
    const tape::TapeRecord record = madeUpRecord("RATES", tape::TYPE_MACHINE_CODE, 0x9000, 120, 4);
    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0}) {
        const double shortCycle = std::round(rate / 2756);
        for (const tape::SignalTiming& timing :
             {tape::vzTiming(rate), tape::SignalTiming{shortCycle, 2 * shortCycle, 0}}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, short cycle " + std::to_string(timing.shortCycle));
            tape::Signal signal;
            tape::appendSilence(signal, 1000);
            tape::appendRecord(signal, tape::recordBytes(record), timing);
            tape::appendSilence(signal, 1000);
            std::vector<float> samples;
            for (uint8_t v : tape::unsignedSamples(signal.samples, 100))
                samples.push_back(tape::unsignedSampleValue(v));
            const std::vector<tape::FoundRecord> found = tape::readRecording(samples, rate, 1);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].decoded.fault, tape::RecordFault::None) << describe(found[0]);
            EXPECT_EQ(found[0].decoded.record.data, record.data);
        }
    }
}

// A clean recording read by either path, with the VZ ROM's pause after the name and without it:
// every cell has a clear margin (the shapes learnt from a clean leader fit every cell), so no bit
// is uncertain and the record is ok.
TEST(TapeReader, CleanCellsHaveClearMarginsOnEitherPath) {
    const tape::TapeRecord record = madeUpRecord("MARGINS", tape::TYPE_MACHINE_CODE, 0x8000, 200, 9);
    for (const tape::ReadPath path : {tape::ReadPath::Edges, tape::ReadPath::Shapes}) {
        for (const double rate : {22050.0, 44100.0}) {
            for (const bool pause : {true, false}) {
                SCOPED_TRACE(std::string(path == tape::ReadPath::Edges ? "edges" : "shapes") + " at " +
                             std::to_string(rate) + (pause ? " Hz" : " Hz, no pause"));
                tape::SignalTiming timing = tape::vzTiming(rate);
                if (!pause) timing.pause = 0;
                tape::Signal signal;
                tape::appendSilence(signal, 1000);
                tape::appendRecord(signal, tape::recordBytes(record), timing);
                tape::appendSilence(signal, 1000);
                tape::TapeReader reader = tape::newTapeReader(rate, 1, path);
                tape::feedSamples(reader, signal.samples.data(), signal.samples.size());
                const std::vector<tape::FoundRecord> found = tape::finishReading(reader);
                ASSERT_EQ(found.size(), 1u);
                const tape::DecodedRecord& d = found[0].decoded;
                EXPECT_EQ(tape::recordStatus(d), tape::RecordStatus::Ok) << describe(found[0]);
                EXPECT_EQ(d.record.data, record.data);
                EXPECT_EQ(d.uncertainCount, 0u);
                ASSERT_FALSE(d.weakBits.empty());
                for (const tape::WeakBit& w : d.weakBits)
                    EXPECT_GT(w.margin, 0.7f) << "bit " << int{w.bit} << " of byte " << w.byte;
            }
        }
    }
}

} // namespace

namespace {

// The same records, read to the same bytes, faults and positions.
void expectSameReading(const std::vector<tape::FoundRecord>& found,
                       const std::vector<tape::FoundRecord>& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].decoded.record.data, expected[i].decoded.record.data);
        EXPECT_EQ(found[i].decoded.fault, expected[i].decoded.fault);
        EXPECT_EQ(found[i].seconds, expected[i].seconds);
        EXPECT_EQ(found[i].faultSeconds, expected[i].faultSeconds);
    }
}

// The reader takes samples as they come: fed in pieces of any size, a recording gives what it
// gives as a whole, down to the positions.
TEST(TapeReader, PiecesOfAnySizeReadAsTheWhole) {
    const TapeCase& c = tapeCases()[0];
    const std::vector<tape::TapeRecord> records = {
        madeUpRecord("ONE", tape::TYPE_BASIC, 0x7AE9, 60, 5),
        madeUpRecord("TWO", tape::TYPE_MACHINE_CODE, 0x9000, 40, 6)};
    tape::TapeDamage damage = c.damage;
    damage.noise = 0.1;
    damage.stereo = tape::TapeDamage::Stereo::OtherInverted;
    const tape::DamagedRecording recording = tape::applyDamage(cleanRecording(records, 44100), 44100, damage);
    const std::vector<tape::FoundRecord> whole = tape::readRecording(recording.samples, 44100, 2);
    ASSERT_EQ(whole.size(), 2u);
    for (std::size_t piece : {1u, 7u, 4096u, 100000u}) {
        SCOPED_TRACE(piece);
        tape::TapeReader reader = tape::newTapeReader(44100, 2);
        const std::size_t frames = recording.samples.size() / 2;
        for (std::size_t at = 0; at < frames; at += piece)
            tape::feedSamples(reader, recording.samples.data() + 2 * at, std::min(piece, frames - at));
        expectSameReading(tape::finishReading(reader), whole);
    }
}

// 8-bit samples fed as bytes read exactly as their values fed as floats, down to the positions:
// at a rate read as it is, at the two averaged by three (where bytes take a faster way) and in
// stereo, in pieces that split the averaging steps anywhere.
TEST(TapeReader, BytesReadAsTheirValues) {
    const std::vector<tape::TapeRecord> records = {
        madeUpRecord("ONE", tape::TYPE_BASIC, 0x7AE9, 50, 7),
        madeUpRecord("TWO", tape::TYPE_MACHINE_CODE, 0x9000, 30, 8)};
    struct Case {
        double rate;
        tape::TapeDamage::Stereo stereo;
    };
    for (const Case& c :
         {Case{22050, tape::TapeDamage::Stereo::Mono}, Case{44100, tape::TapeDamage::Stereo::Mono},
          Case{48000, tape::TapeDamage::Stereo::Mono},
          Case{44100, tape::TapeDamage::Stereo::OtherInverted}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " +
                     (c.stereo == tape::TapeDamage::Stereo::Mono ? "mono" : "stereo"));
        tape::TapeDamage damage;
        damage.noise = 0.15;
        damage.stereo = c.stereo;
        const tape::DamagedRecording recording =
            tape::applyDamage(cleanRecording(records, c.rate), c.rate, damage);
        const std::vector<uint8_t> bytes = tape::unsignedSamples(recording.samples, 90);
        std::vector<float> values;
        for (uint8_t b : bytes)
            values.push_back(tape::unsignedSampleValue(b));
        const std::vector<tape::FoundRecord> asFloats =
            tape::readRecording(values, c.rate, recording.channels);
        ASSERT_EQ(asFloats.size(), 2u);
        const std::size_t channels = static_cast<std::size_t>(recording.channels),
                          frames = bytes.size() / channels;
        for (std::size_t piece : {1u, 7u, 4099u}) {
            SCOPED_TRACE(piece);
            tape::TapeReader reader = tape::newTapeReader(c.rate, recording.channels);
            for (std::size_t at = 0; at < frames; at += piece)
                tape::feedUnsignedBytes(reader, bytes.data() + channels * at, std::min(piece, frames - at));
            expectSameReading(tape::finishReading(reader), asFloats);
        }
    }
}

} // namespace
