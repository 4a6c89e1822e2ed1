// The tape library's robust reader on records it recorded itself and then damaged, so that every
// input is a whole recording with content known in advance (random bytes almost never reach past
// the leader).
//
// Input: PARAMS parameter bytes, then the payload.
//   0  sample rate, one of RATES
//   1  bits 0-1: records - 1; bit 2 stereo, bit 3 the second channel inverted rather than a copy;
//      bit 4 inverted polarity; bit 5 the samples fed as 8-bit unsigned bytes rather than floats
//   2  damages, one bit each (0: a clean recording): noise, clicks, low-pass, speed and wobble,
//      dropout, cut, drifting centre, second channel noise or silence
//   3  strength of the damages, 0 to 255
//   4  level: the gain, from 0.1 to 1
//   5  centre offset
//   6  seed of the noise and clicks
//   7  leader length above the shortest real one
//   8-11 the sizes of the pieces the samples are fed in, used in turn
//   payload: split evenly between the records, each read as fuzz/record_input.h describes.
// Always:
//   - fed in pieces of the chosen sizes, the samples give the same records as the whole recording;
//   - bytes give the same records as their float values;
//   - a record reported good carries the checksum and the end address that its content gives.
// A clean recording (no damage bit) gives back each record once, in order, good and byte for byte.
#include "fuzz/reader_checks.h"
#include "fuzz/record_input.h"
#include "tape/byte_samples.h"
#include "tape/cassette_format.h"
#include "tape/damage.h"
#include "tape/encoder.h"
#include "tape/reader.h"
#include "tape/record_bytes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

namespace {

constexpr double RATES[] = {8000, 11025, 16000, 22050, 44100, 48000};
constexpr std::size_t PARAMS = 12;
constexpr std::size_t LONGEST_DATA = 256; // keeps a recording to a few seconds

// The damages of parameter bytes 2 to 6, scaled by strength (0 to 1).
tape::TapeDamage damageOf(const uint8_t* p, double duration) {
    const uint8_t kinds = p[2];
    const double strength = p[3] / 255.0;
    tape::TapeDamage damage;
    damage.inverted = p[1] & 0x10;
    damage.gain = 0.1 + 0.9 * (p[4] / 255.0);
    damage.offset = (p[5] - 128) / 512.0;
    damage.seed = p[6];
    if (kinds & 0x01) damage.noise = damage.gain * 0.5 * strength;
    if (kinds & 0x02) {
        damage.clicksPerSecond = 1 + 50 * strength;
        damage.clickHeight = 0.5 + 3 * strength;
    }
    if (kinds & 0x04) damage.lowPassHz = 8000 - 7000 * strength;
    if (kinds & 0x08) {
        damage.speed = 1 + ((p[6] & 1) ? 0.1 : -0.1) * strength;
        damage.wobble = 0.05 * strength;
        damage.wobbleHz = 0.5 + (p[6] >> 4);
    }
    if (kinds & 0x10) {
        damage.dropoutAt = duration * (p[6] / 255.0);
        damage.dropoutLength = 0.2 * strength;
        damage.dropoutResidual = 0.2 * (1 - strength);
    }
    if (kinds & 0x20) damage.cutAt = duration * (1 - strength);
    if (kinds & 0x40) {
        damage.drift = 0.8 * strength;
        damage.driftPeriod = 0.2 + 10 * (p[6] / 255.0);
    }
    const bool stereo = p[1] & 0x04;
    if (stereo) {
        using Stereo = tape::TapeDamage::Stereo;
        damage.stereo = kinds & 0x80  ? (p[6] & 2 ? Stereo::OtherNoise : Stereo::OtherSilent)
                        : p[1] & 0x08 ? Stereo::OtherInverted
                                      : Stereo::Same;
    }
    return damage;
}

// The samples fed in turn in the pieces of the parameter bytes 8 to 11, as floats or as bytes, in
// one look.
template <typename Sample>
std::vector<tape::FoundRecord> lookInPieces(const std::vector<Sample>& samples, double rate, int channels,
                                            tape::ReadPath path, const uint8_t* sizes) {
    tape::TapeReader reader = tape::newTapeReader(rate, channels, path);
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t turn = 0;
    for (std::size_t at = 0; at < frames;) {
        // Mostly small pieces, with now and then one of thousands of frames.
        const uint8_t size = sizes[turn++ % 4];
        const std::size_t piece =
            std::min<std::size_t>(size < 0xf0 ? 1 + size : 1 + (size - 0xef) * 997u, frames - at);
        const Sample* start = samples.data() + at * static_cast<std::size_t>(channels);
        if constexpr (std::is_same_v<Sample, float>)
            tape::feedSamples(reader, start, piece);
        else
            tape::feedUnsignedBytes(reader, start, piece);
        at += piece;
    }
    return tape::finishReading(reader);
}

// Both looks where the first calls for the second, as a whole recording is read.
template <typename Sample>
std::vector<tape::FoundRecord> readInPieces(const std::vector<Sample>& samples, double rate, int channels,
                                            const uint8_t* sizes) {
    std::vector<tape::FoundRecord> found =
        lookInPieces(samples, rate, channels, tape::ReadPath::Edges, sizes);
    if (tape::worthSecondLook(found))
        found = tape::mergeLooks(std::move(found),
                                 lookInPieces(samples, rate, channels, tape::ReadPath::Shapes, sizes));
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < PARAMS) return -1;
    const uint8_t* p = data;
    const double rate = RATES[p[0] % std::size(RATES)];
    const std::size_t count = 1 + (p[1] & 0x03);
    const bool asBytes = p[1] & 0x20;
    const bool clean = p[2] == 0;
    const uint8_t* payload = data + PARAMS;
    const std::size_t payloadSize = size - PARAMS;

    std::vector<tape::TapeRecord> records;
    const tape::SignalTiming timing = tape::vzTiming(rate);
    tape::RecordLayout layout;
    layout.leaderCount = tape::MIN_LEADER_COUNT + p[7] % 64;
    tape::Signal signal;
    tape::appendSilence(signal, rate * 0.05);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = payloadSize * i / count;
        const std::size_t to = payloadSize * (i + 1) / count;
        records.push_back(recordFromInput(payload + from, to - from, LONGEST_DATA));
        tape::appendRecord(signal, tape::recordBytes(records.back(), layout), timing);
        tape::appendClosingEdge(signal, timing);
        tape::appendSilence(signal, rate * 0.05);
    }
    const double duration = static_cast<double>(signal.samples.size()) / rate;
    tape::DamagedRecording damaged =
        tape::applyDamage(std::move(signal.samples), rate, damageOf(p, duration));
    const int channels = damaged.channels;

    std::vector<tape::FoundRecord> found;
    if (asBytes) {
        // 8-bit samples, read as exactly the floats they stand for.
        const std::vector<uint8_t> bytes = tape::unsignedSamples(damaged.samples, 127);
        std::vector<float> values(bytes.size());
        std::transform(bytes.begin(), bytes.end(), values.begin(), tape::unsignedSampleValue);
        found = tape::readRecording(values, rate, channels);
        checkSameFindings(readInPieces(bytes, rate, channels, p + 8), found,
                          "as bytes fed in pieces, the recording gives other records than as floats");
    } else {
        found = tape::readRecording(damaged.samples, rate, channels);
        checkSameFindings(readInPieces(damaged.samples, rate, channels, p + 8), found,
                          "fed in pieces, the recording gives other records than whole");
    }

    checkGoodRecords(found);

    if (clean) {
        if (found.size() != records.size())
            failCheck("a clean recording gives another number of records", found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (found[i].decoded.fault != tape::RecordFault::None)
                failCheck("a clean record is found damaged", i);
            if (!sameRecord(found[i].decoded.record, records[i]))
                failCheck("a clean record is found changed", i);
        }
    }
    return 0;
}
