// Generated recordings with known content: records in the real VZ timing, damaged on purpose.
// The table of cases is shared by the reader's own test and the tests of the vztape program.
#pragma once

#include <string>
#include <vector>

#include "tape/cassette_format.h"
#include "tape/damage.h"

// A record with made-up data of the given size.
tape::TapeRecord madeUpRecord(const std::string& name, uint8_t type, uint16_t start, std::size_t size,
                              unsigned seed);

// Half a second of silence, then each record followed by half a second of silence, at the VZ ROM's
// timing (its pause included) with leaders of 128 bytes, the shortest real tapes have.
std::vector<float> cleanRecording(const std::vector<tape::TapeRecord>& records, double sampleRate);

struct TapeCase {
    std::string name;
    std::vector<tape::TapeRecord> records;
    double sampleRate = 22050;
    tape::TapeDamage damage;
    std::vector<bool> good;    // for each record: read whole and correct, or reported damaged
    std::string format = "u8"; // the file the vztape tests write: u8, s16, s24 or float
    bool datasiftReadsFirst;   // what datasift makes of that file: true when its first record comes out right
    std::string datasiftNote;  // and how it fails otherwise
};

const std::vector<TapeCase>& tapeCases();

// The hints datasift prints: -inverse, and -t: at half, a quarter and an eighth and at two, four
// and eight times its default of 10 (below 128), with and without -inverse.
std::vector<std::vector<std::string>> datasiftHints();
