/*
 * Builds the material for the tape tests: records made up from a seed, clean mono signals of them,
 * and a table that pairs such records with a damage and the result to expect. No signal is stored
 * in the table: a row holds records, rate and damage, and a test calls cleanRecording and then
 * tape::applyDamage to get its samples. Everything made here follows from constants, so each run
 * sees the same records and rows.
 */
#include "tape_cases.h"

#include "tape/encoder.h"

// The same arguments give the same bytes, so a test can build its expected record again instead of
// keeping it. Size 0 gives a record without data.
tape::TapeRecord madeUpRecord(const std::string& name, uint8_t type, uint16_t start, std::size_t size,
                              unsigned seed) {
    tape::TapeRecord record{type, name, start, {}};
    // The odd multiplier spreads neighbouring seeds far apart, and the 1 added gives seed 0 a
    // start other than zero. The arithmetic is unsigned because it is meant to wrap.
    unsigned x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, as the low bits of such a generator repeat quickly: the lowest one
        // merely alternates between 0 and 1.
        record.data.push_back(static_cast<uint8_t>(x >> 16));
    }
    return record;
}

// Half a second of silence stands before the first record and after each one, so neighbours are
// kept apart. An empty list gives the first silence alone, 11025 samples at 22050 Hz.
std::vector<float> cleanRecording(const std::vector<tape::TapeRecord>& records, double sampleRate) {
    const tape::SignalTiming timing = tape::vzTiming(sampleRate);
    tape::Signal signal;
    tape::appendSilence(signal, 0.5 * sampleRate);
    for (const tape::TapeRecord& record : records) {
        // The leader count sets when the data begin; with another one, the times of the dropout
        // and the cut in makeCases would hit other places.
        tape::appendRecord(signal, tape::recordBytes(record, {tape::MIN_LEADER_COUNT, tape::TRAILER_COUNT}),
                           timing);
        tape::appendClosingEdge(signal, timing);
        tape::appendSilence(signal, 0.5 * sampleRate);
    }
    return signal.samples;
}

namespace {

using tape::TapeDamage;
using Stereo = TapeDamage::Stereo;

// The normal level of the cases: the clean signal at 70 % of full scale, so damage has room.
TapeDamage level(TapeDamage damage) {
    // Multiplies rather than sets, so a row's own gain still counts: 0.04 becomes 0.028. The
    // damage comes by value, so tapeLike, used in two rows, is scaled once in each.
    damage.gain *= 0.7;
    return damage;
}

// A row needs one flag in good for each record, in the same order, since the reader test indexes
// both alike. That test also expects damaged records to be found, just with a fault.
std::vector<TapeCase> makeCases() {
    const tape::TapeRecord basic = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 300, 1);
    const tape::TapeRecord code = madeUpRecord("GAME/2", tape::TYPE_MACHINE_CODE, 0x8000, 200, 2);
    // An empty name, and data running past the top of the 16-bit addresses: 0xFFF0 + 40 is
    // 0x10018.
    const tape::TapeRecord data = madeUpRecord("", 0xF2, 0xFFF0, 40, 3);
    // The 300-byte record comes first in all three lists, so the times below hold for each of
    // them.
    const std::vector<tape::TapeRecord> one = {basic}, two = {basic, code}, three = {basic, code, data};
    // 128 leader bytes, sync, type, name and pause take about 1.8 s; the first record's data run
    // from about 2.3 s to 6.3 s, the second record's leader starts at about 7 s.
    TapeDamage tapeLike;
    // After level() the gain is 0.07 while the offset stays 0.2, nearly three times as much.
    tapeLike.lowPassHz = 2500;
    tapeLike.gain = 0.1;
    tapeLike.offset = 0.2;
    tapeLike.noise = 0.02;
    TapeDamage dropout;
    // The second record's data start near 8.8 s and run at about 75 bytes a second, so this falls
    // some 1.7 s into them and spares the first record.
    dropout.dropoutAt = 10.5;
    dropout.dropoutLength = 0.05;
    TapeDamage cutShort;
    // About 1.7 s into the first record's data, after some 127 of its 300 bytes.
    cutShort.cutAt = 4.0;
    std::vector<TapeCase> cases = {
        {"clean", one, 22050, level({}), {true}, "u8", true, ""},
        {"inverted",
         one,
         22050,
         level({.inverted = true}),
         {true},
         "u8",
         false,
         "reads the inverted bits: a sync error"},
        {"noise",
         one,
         22050,
         level({.noise = 0.12}),
         {true},
         "u8",
         false,
         "noise crosses its trigger band: errors in the leader"},
        {"heavy noise",
         one,
         22050,
         level({.noise = 0.3}),
         {true},
         "u8",
         false,
         "noise crosses its trigger band: errors in the leader"},
        {"clicks",
         one,
         22050,
         level({.clicksPerSecond = 20}),
         {true},
         "u8",
         false,
         "a click splits a period: a sync or checksum error"},
        // Clicks below the click limit (2.5 times the level) are not mended: the smoothing and the
        // bit's integral must carry them.
        {"low clicks",
         one,
         22050,
         level({.clicksPerSecond = 20, .clickHeight = 1.2}),
         {true},
         "u8",
         false,
         "a click splits a period: a sync or checksum error"},
        {"low-pass", one, 22050, level({.lowPassHz = 2000}), {true}, "u8", true, ""},
        {"heavy low-pass", one, 22050, level({.lowPassHz = 1200}), {true}, "u8", true, ""},
        {"quiet",
         one,
         22050,
         level({.gain = 0.04}),
         {true},
         "u8",
         false,
         "the signal never leaves the trigger band: end of file"},
        {"offset",
         one,
         22050,
         level({.gain = 0.5, .offset = 0.5}),
         {true},
         "u8",
         false,
         "the low half never reaches the lower level"},
        {"centre drift", one, 22050, level({.drift = 0.4, .driftPeriod = 1.5}), {true}, "u8", true, ""},
        {"speed +4 %", one, 22050, level({.speed = 1.04}), {true}, "u8", true, ""},
        {"wow 3 %", one, 22050, level({.wobble = 0.03, .wobbleHz = 0.7}), {true}, "u8", true, ""},
        {"flutter 1 %", one, 22050, level({.wobble = 0.01, .wobbleHz = 12}), {true}, "u8", true, ""},
        {"stereo, same",
         one,
         22050,
         level({.stereo = Stereo::Same}),
         {true},
         "s16",
         false,
         "reads 16-bit stereo frames as 8-bit samples"},
        {"stereo, other noise",
         one,
         22050,
         level({.stereo = Stereo::OtherNoise}),
         {true},
         "u8",
         false,
         "reads both channels as one"},
        {"stereo, other inverted",
         one,
         22050,
         level({.stereo = Stereo::OtherInverted}),
         {true},
         "u8",
         false,
         "reads both channels as one"},
        {"stereo, other silent",
         one,
         22050,
         level({.stereo = Stereo::OtherSilent}),
         {true},
         "u8",
         true,
         "reads both channels as one, which only stretches the periods"},
        {"tape-like",
         one,
         22050,
         level(tapeLike),
         {true},
         "u8",
         false,
         "the quiet, offset signal stays inside its trigger band"},
        {"8 kHz", one, 8000, level({}), {true}, "u8", true, ""},
        {"44.1 kHz, 16-bit",
         one,
         44100,
         level({}),
         {true},
         "s16",
         false,
         "reads 16-bit samples as 8-bit ones"},
        {"96 kHz, 24-bit", one, 96000, level({}), {true}, "s24", false, "reads 24-bit samples as 8-bit ones"},
        {"float", one, 22050, level({}), {true}, "float", false, "reads float samples as 8-bit ones"},
        {"two records", two, 22050, level({}), {true, true}, "u8", true, "only the first"},
        {"three records, tape-like",
         three,
         22050,
         level(tapeLike),
         {true, true, true},
         "u8",
         false,
         "the signal stays inside its trigger band"},
        {"dropout in the second",
         two,
         22050,
         level(dropout),
         {true, false},
         "u8",
         true,
         "only the first; says nothing of the second"},
        {"cut", one, 22050, level(cutShort), {false}, "u8", false, "end of file in the data"},
    };
    return cases;
}

} // namespace

// Built at the first call and kept until the program ends, so references to rows stay valid. The
// first row must remain the clean one: PiecesOfAnySizeReadAsTheWhole starts from its damage.
const std::vector<TapeCase>& tapeCases() {
    static const std::vector<TapeCase> cases = makeCases();
    return cases;
}

// Gives 14 argument lists: no option, -inverse alone, then each of the six -t values without and
// with -inverse. Each option is a string of its own.
std::vector<std::vector<std::string>> datasiftHints() {
    std::vector<std::vector<std::string>> hints = {{}, {"-inverse"}};
    for (const char* t : {"-t:5", "-t:2", "-t:1", "-t:20", "-t:40", "-t:80"}) {
        hints.push_back({t});
        hints.push_back({"-inverse", t});
    }
    return hints;
}
