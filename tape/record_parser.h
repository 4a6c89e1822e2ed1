// From the bytes of a record, as a bit clock reads them one by one, to the record's fields: shared
// by the readers that find the bits in different ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tape/cassette_format.h"

namespace tape {

enum class RecordFault {
    None,
    Checksum,      // every byte read, but the checksum differs
    SignalLost,    // the signal stopped making sense before the record's end (dropout, noise)
    RecordingEnds, // the recording ends inside the record
    NoSync,        // a leader not followed by five sync bytes
    NameTooLong,   // no 0x00 within 255 bytes after the type
};

// The part of the record where decoding stopped.
enum class RecordPart { Leader, Sync, Type, Name, Addresses, Data, Checksum, End };

// One of the least certain bits of a record.
struct WeakBit {
    uint32_t byte = 0;  // data byte, or the length plus 0 or 1 for the checksum's low and high byte;
                        // in the type, name or addresses the byte of that part
    uint8_t bit = 0;    // 0 the least significant
    float margin = 0;   // how clearly the signal said it: 0 not at all, about 1 a clean cell
    double byteEnd = 0; // where its byte's last cell ends, in samples of the reader
    RecordPart part = RecordPart::Data; // Type, Name, Addresses, Data or Checksum
    float presence = 1;                 // the size of its cell's signal (BitEvidence)
};

// What the signal said about one bit besides its value: the margin of the decision (0 none, about
// 1 a clean cell) and the size of the cell's signal against the cells before (1 the same; far
// less a dropout, far more a jump in level, a clipped or a wrapped stretch).
struct BitEvidence {
    float margin = 0;
    float presence = 1;
};

struct DecodedRecord {
    TapeRecord record; // what was read; data holds the bytes read so far
    uint16_t end = 0;  // the end address as read
    uint16_t checksumRead = 0;
    RecordFault fault = RecordFault::None;
    RecordPart reached = RecordPart::Leader;
    double start = 0;              // where the leader was found, in samples
    double syncAt = 0;             // where the sync bytes begin, in samples (0 before they are read)
    double faultAt = 0;            // where decoding stopped, in samples
    double cellLength = 0;         // the cell length measured in the leader, in samples
    std::vector<WeakBit> weakBits; // the least certain bits of the data and checksum, by the reader's margin
    std::vector<WeakBit> repaired; // the bits changed so that the checksum holds (fault None then)
    // The bits of the type, name, addresses, data and checksum the evidence marks as uncertain
    // (record_parser.cpp says when), in the order read; at most MAX_UNCERTAIN are kept, all are
    // counted.
    std::vector<WeakBit> uncertain;
    std::size_t uncertainCount = 0;
    static constexpr std::size_t MAX_UNCERTAIN = 256;
};

struct RecordParser {
    DecodedRecord current;
    int leaderBytes = 0; // leader bytes read, the two that locked the clock included
    int syncBytes = 0;
    std::size_t partBytes = 0; // bytes of the current part read so far
    unsigned checksum = 0;
    uint16_t length = 0;
    float weakest = 0;        // the largest margin among the weak bits kept, once they are full
    double typicalMargin = 0; // the mean margin of the bits read since the lock
    uint64_t bitsSeen = 0;
};

// What the byte means for the reading.
enum class ParseStep {
    More,      // the record goes on
    NotRecord, // a short leader followed by something else: noise that looked like a leader
    Pause,     // the name ended: the signal pauses before the addresses
    Done,      // the record ended, with the fault given (None when good)
};

// A fresh record whose leader locked at start, with its first leaderBytes bytes read.
void startRecord(RecordParser& parser, double start, double cellLength, int leaderBytes);
// Takes one whole byte, read by the moment at (where the sync bytes are placed); sets fault when
// the step is Done. evidence, when given, is that of its bits, the first read (the most
// significant) first: the weakest of the data and checksum bits are kept, and every bit the
// evidence marks.
ParseStep parseByte(RecordParser& parser, uint8_t byte, double at, RecordFault& fault,
                    const BitEvidence* evidence = nullptr);

// Whether the evidence marks a bit as uncertain, against the typical margin of the record.
bool uncertainBit(const BitEvidence& evidence, double typicalMargin);
// Whether a cell's signal has the size of the cells before it: not a dropout, not a jump in level.
bool signalPresent(float presence);

} // namespace tape
