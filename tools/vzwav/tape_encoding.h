// A VZ program file as a cassette record, and the record as 8-bit unsigned samples.
//
// The record is what the VZ writes to tape: a leader of 0x80 bytes, five 0xFE bytes, the type,
// the name and a 0, start and end address (low byte first), the data, the 16-bit sum of address
// and data bytes, and 16 zero bytes. Each bit starts with a short period; a 1 continues with two
// more short periods, a 0 with one long period. Bytes go most significant bit first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TapeTiming {
    int shortPeriod = 8;   // samples per short period
    int longPeriod = 16;   // samples per long period
    int leaderBytes = 255;
    int amplitude = 100;   // distance of both levels from the centre value 128
};

// The record's bytes for a VZ file; false with error set when the file is too short to hold a
// header or its body does not fit the 64 KB address space.
bool tapeBytesForVzFile(const std::vector<uint8_t>& vzFile, int leaderBytes, std::vector<uint8_t>& bytes, std::string& error);

// The samples of a record: silence, the bytes, silence.
std::vector<uint8_t> samplesForTapeBytes(const std::vector<uint8_t>& bytes, const TapeTiming& timing);
