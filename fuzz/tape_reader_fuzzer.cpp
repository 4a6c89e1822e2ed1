// The tape library's robust reader on arbitrary signals and on recorded records.
//
// Input: the sample rate (one of RATES), flags, the size of the pieces the samples are fed in,
// three damage values, then the payload.
//   flags bit 0 stereo; bit 1 the payload is a record (type, name length, name, start address,
//   data), recorded with the VZ's timing and a leader of 128 bytes or more, otherwise it is the
//   samples themselves (signed bytes); bit 2 inverted; bit 3 the second channel inverted rather
//   than a copy. The damage values set the gain, the centre offset and noise of at most 3.75 % of
//   the signal.
// Always:
//   - the samples fed in pieces of any size give the same records as the whole recording at once;
//   - a record reported good carries the checksum and the end address that its content gives.
// A recorded record, under that little damage, is found exactly once, good and as it was.
#include "fuzz/reader_checks.h"
#include "fuzz/record_input.h"
#include "tape/cassette_format.h"
#include "tape/damage.h"
#include "tape/encoder.h"
#include "tape/reader.h"
#include "tape/record_bytes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr double RATES[] = {8000, 11025, 22050, 44100};
constexpr std::size_t HEAD_SIZE = 6;
constexpr std::size_t LONGEST_DATA = 512; // keeps a recording to a few seconds
constexpr std::size_t LONGEST_RAW = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < HEAD_SIZE) return -1;
    const double rate = RATES[data[0] % std::size(RATES)];
    const uint8_t flags = data[1];
    const std::size_t piece = 1 + data[2] * 37u;
    const uint8_t* payload = data + HEAD_SIZE;
    const std::size_t payloadSize = size - HEAD_SIZE;
    const bool recorded = flags & 0x02;

    std::vector<float> samples;
    tape::TapeRecord record;
    int channels = flags & 0x01 ? 2 : 1;
    if (recorded) {
        record = recordFromInput(payload, payloadSize, LONGEST_DATA);
        tape::RecordLayout layout;
        layout.leaderCount = tape::MIN_LEADER_COUNT + data[3] % 32;
        const tape::SignalTiming timing = tape::vzTiming(rate);
        tape::Signal signal;
        tape::appendSilence(signal, rate * 0.05);
        tape::appendRecord(signal, tape::recordBytes(record, layout), timing);
        tape::appendClosingEdge(signal, timing);
        tape::appendSilence(signal, rate * 0.05);
        tape::TapeDamage damage;
        damage.inverted = flags & 0x04;
        damage.gain = 0.2 + (data[3] >> 5) / 8.0;
        damage.offset = (data[4] - 128) / 1024.0;
        damage.noise = damage.gain * (data[5] % 16) / 400.0;
        damage.seed = data[5];
        if (channels == 2)
            damage.stereo =
                flags & 0x08 ? tape::TapeDamage::Stereo::OtherInverted : tape::TapeDamage::Stereo::Same;
        tape::DamagedRecording damaged = tape::applyDamage(std::move(signal.samples), rate, damage);
        samples = std::move(damaged.samples);
        channels = damaged.channels;
    } else {
        const std::size_t count = std::min(payloadSize, LONGEST_RAW);
        samples.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<float>(static_cast<int8_t>(payload[i])) / 128.0f;
    }

    const std::vector<tape::FoundRecord> whole = tape::readRecording(samples, rate, channels);
    // The same two looks, each fed in pieces.
    const auto look = [&](tape::ReadPath path) {
        tape::TapeReader reader = tape::newTapeReader(rate, channels, path);
        const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
        for (std::size_t at = 0; at < frames; at += piece)
            tape::feedSamples(reader, samples.data() + at * static_cast<std::size_t>(channels),
                              std::min(piece, frames - at));
        return tape::finishReading(reader);
    };
    std::vector<tape::FoundRecord> pieces = look(tape::ReadPath::Edges);
    if (tape::worthSecondLook(pieces))
        pieces = tape::mergeLooks(std::move(pieces), look(tape::ReadPath::Shapes));

    checkSameFindings(whole, pieces, "fed in pieces, the recording gives other records than whole");
    checkGoodRecords(whole);

    if (recorded) {
        if (whole.size() != 1) failCheck("a recorded record is not found exactly once", whole.size());
        if (whole[0].decoded.fault != tape::RecordFault::None)
            failCheck("a recorded record is found damaged", 0);
        if (!sameRecord(whole[0].decoded.record, record)) failCheck("a recorded record is found changed", 0);
    }
    return 0;
}
