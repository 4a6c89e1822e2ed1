// The properties vztape keeps on any recording, over generated records: tapes of seeded records
// written by vzwav (with the VZ ROM's pause after the name and without it) and by the open ROM's
// SAVE, passed through sox's effects at the common rates. On every case vztape recovers each record
// that datasift recovers with any of its hints, and no file it calls ok or repaired is wrong. The
// tests run a small table of cases; bench/tape's sweep runs them all.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tape/cassette_format.h"

enum class TapeWriter { Vzwav, VzwavWithoutPause, OpenRom };

struct PropertyTape {
    std::string name;
    TapeWriter writer = TapeWriter::Vzwav;
    std::vector<tape::TapeRecord> records; // for the open ROM, the memory saved (data ignored)
};

// Records of seeded names (0 to 17 characters), types (BASIC, machine code, data), lengths (1 byte
// to longest) and start addresses across memory.
std::vector<tape::TapeRecord> generatedRecords(unsigned seed, std::size_t count, std::size_t longest);

// What sox does to the clean recording: a chain of its effects, or noise mixed in, or a round trip
// through a lossy format.
struct TapeEffect {
    std::string name;
    std::vector<std::string> sox;
    double noise = 0;        // white noise of this size mixed in (full scale 1)
    std::string roundTrip;   // "mp3" or "ogg": written so and read back as 8-bit WAV
    bool withinReach = true; // vztape reads every record through it, at every rate
};

// Every effect of the sweep: low-pass 1500 to 600 Hz, brick-wall sinc, noise, speed, gain past
// clipping, DC, inversion, mp3 and ogg round trips.
std::vector<TapeEffect> tapeEffects();

struct PropertyOutcome {
    std::size_t records = 0;
    std::size_t recovered = 0; // records whose right bytes vztape wrote, under any status
    std::size_t wrongGood = 0; // files vztape called ok or repaired that are wrong
    std::size_t suspect = 0, repaired = 0;
    bool datasiftFirst = false; // datasift recovers the first record, with some hint
    bool vztapeFirst = false;   // vztape recovers the first record
    std::string problem;        // a step that failed (a tool that would not run), or empty
    std::string vztapeOut;      // vztape's lines
};

// Writes the tape clean at the rate, applies the effect, and runs vztape and datasift in folder:
// datasift with every hint where vztape misses the first record, or everywhere with allHints.
PropertyOutcome checkTape(const PropertyTape& tape, const TapeEffect& effect, int rate,
                          const std::filesystem::path& folder, bool allHints = false);
