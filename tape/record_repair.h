// Checksum-guided repair: a record whose checksum fails is tried with its least certain bits
// flipped, one and then two at a time, until the checksum holds. The flips are few and bounded
// (at most 16 bits, so 136 trials), and a repaired record says which bits were changed.
#pragma once

#include "tape/record_parser.h"

namespace tape {

// Repairs the record when one or two of its weak bits make the checksum hold: the bits flipped
// go into repaired, the fault becomes None. True when it did.
bool repairRecord(DecodedRecord& record);

} // namespace tape
