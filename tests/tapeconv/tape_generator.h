// Makes cassette recordings for the tests: a tape record encoded as periods of the tape tone and
// written as 8-bit unsigned mono samples, with the damage a real tape may show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RecordOnTape {
    uint8_t type = 0xF1;
    std::string name = "HELLO";
    uint16_t startAddress = 0x8000;
    std::vector<uint8_t> data = {0x01, 0x02};
    bool addressFields = true;          // false: no address fields (read with -r:)
    std::optional<uint16_t> endAddress; // default: start + data size
    std::optional<uint16_t> checksum;   // default: the correct one
    std::array<uint8_t, 16> trailer{};
    int leaderBytes = 255;
    std::vector<uint8_t> leaderEnd = {0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
};

struct SignalShape {
    int shortPeriod = 8;    // samples in a short period
    int longPeriod = 16;    // samples in a long period
    int amplitude = 100;    // distance of both levels from 128
    bool inverted = false;  // phase turned over: needs -inverse
    bool softEdges = false; // the first sample of each half-wave at half the amplitude
    bool wavHeader = false; // a 44-byte WAV header in front
    int noiseSamples = 0;   // pseudo-random noise before the leader
    int noiseAmplitude = 0; // its largest distance from 128
    int silenceAfter = 200; // samples of 128 after the record
    // The pause the VZ ROM leaves after the name's 0 byte: this many samples at the centre (0), the
    // high level (1) or the low one (-1), as a recorder holds it.
    int pauseSamples = 0;
    int pauseLevel = 0;
};

// Damage to one bit cell: spurious long periods in front of its start period.
struct CellDamage {
    int byteIndex = -1; // index into tapeBytes(); -1 for none
    int cell = 0;       // 0 = most significant bit
    int extraLongPeriods = 0;
};

// The bytes of the record as they stand on tape, leader first.
std::vector<uint8_t> tapeBytes(const RecordOnTape& record);
// The checksum field the record should carry.
uint16_t correctChecksum(const RecordOnTape& record);
// Everything after the leader: end-of-leader bytes to trailer.
std::vector<uint8_t> tapeBytesAfterLeader(const RecordOnTape& record);

std::vector<uint8_t> makeRecording(const RecordOnTape& record, const SignalShape& signal,
                                   const std::vector<CellDamage>& damage = {});

// The VZ file and program file that decoding the record should give.
std::vector<uint8_t> expectedVzFile(const RecordOnTape& record);
std::vector<uint8_t> expectedProgramFile(const RecordOnTape& record);
