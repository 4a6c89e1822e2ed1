// Synchronisation to the leader, the run of 0x80 bytes in front of every tape file.
//
// On tape a bit cell starts with a short period; a 0 bit continues with one long period, a 1 bit
// with a short period and one more period whose length does not matter. A leader byte 0x80 is
// therefore 17 periods: three short ones, then short-long seven times.
#pragma once

#include <cstdint>

struct Session;

// Rounds sum / 50 to the nearest integer, halves to the even neighbour.
int32_t averageOfFifty(int32_t sum);

// Skips the noise, finds an interim threshold, aligns to a leader byte and calibrates the definite
// threshold over the following 100 leader bytes. Leaves the source at the start of a leader byte.
bool synchronise(Session& session);
