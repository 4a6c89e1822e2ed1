// Cassette recordings made from tape bytes, as 8-bit unsigned samples that DATASIFT reads: every
// bit cell a short period and then, for a 1, two more short ones, for a 0 one long one; most
// significant bit first. A period is its low half-wave and then its high one, so that it ends
// where the next low half-wave begins and spans exactly its length.
#pragma once

#include <cstdint>
#include <vector>

struct RecordingShape {
    int shortPeriod = 8;   // samples in a short period
    int longPeriod = 16;   // samples in a long period
    int amplitude = 100;   // distance of both half-waves from the centre 128, at most 127
    bool inverted = false; // phase turned over, so that only -inverse decodes it
};

// Appends the samples of bytes to samples.
void appendTapeBytes(std::vector<uint8_t>& samples, const std::vector<uint8_t>& bytes, const RecordingShape& shape);

// The tape bytes of one record after the leader: five 0xFE, type, name and 0x00, the address
// fields (end exclusive), the data, the checksum and 20 trailing 0x00.
std::vector<uint8_t> recordBytes(uint8_t type, const std::vector<uint8_t>& name, uint16_t start,
                                 const std::vector<uint8_t>& data);
