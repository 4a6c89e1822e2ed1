// Sample rates of tape recordings: the range the tools and --tape-rate accept for raw samples, and
// the rate of raw samples when none is given. The numbers are macros as well, so that help texts,
// which are string literals, are built from them.
#pragma once

#define PELMO_MIN_TAPE_RATE 4000
#define PELMO_MAX_TAPE_RATE 192000
#define PELMO_DEFAULT_TAPE_RATE 22050

#define PELMO_TEXT_OF_(x) #x
#define PELMO_TEXT_OF(x) PELMO_TEXT_OF_(x)
// "4000 to 192000 (default 22050)"
#define PELMO_TAPE_RATES_TEXT                                                                                \
    PELMO_TEXT_OF(PELMO_MIN_TAPE_RATE)                                                                       \
    " to " PELMO_TEXT_OF(PELMO_MAX_TAPE_RATE) " (default " PELMO_TEXT_OF(PELMO_DEFAULT_TAPE_RATE) ")"

constexpr int MIN_TAPE_RATE = PELMO_MIN_TAPE_RATE;
constexpr int MAX_TAPE_RATE = PELMO_MAX_TAPE_RATE;
constexpr int DEFAULT_TAPE_RATE = PELMO_DEFAULT_TAPE_RATE;
