// What a record read is worth, and the checksum-guided repair.
//
// A record is ok when its checksum holds and the evidence marks none of its bits; suspect when the
// checksum holds but bits are marked (two wrong bits can cancel in the sum); repaired when the
// checksum holds only after flipping marked bits, and every marked bit was flipped; damaged
// otherwise. The repair flips one of the marked bits of the data and checksum, or else two, and
// only when exactly one such flip makes the checksum hold: where several would, the sum cannot say
// which. A record repaired with marked bits left as they were stays suspect, so that a repair the
// sum allowed by chance is never called good.
#pragma once

#include "tape/record_parser.h"

namespace tape {

enum class RecordStatus { Ok, Repaired, Suspect, Damaged };

RecordStatus recordStatus(const DecodedRecord& record);

// The status's word in vztape's lines and file names: "ok", "repaired", "suspect", "damaged".
const char* statusName(RecordStatus status);

// Repairs a record whose checksum fails when one flip of one of its marked bits, or else of two,
// and no other, makes it hold: the bits flipped go into repaired, the fault becomes None. True when it did.
bool repairRecord(DecodedRecord& record);

} // namespace tape
