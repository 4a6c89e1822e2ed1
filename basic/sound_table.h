// SOUND's notes: which pitch and how long each of its numbers means, in one place.
//
// How the VZ's own BASIC maps them is not known. Chosen here: pitch 0 is a rest and 1 to 31 a
// chromatic scale from the C below middle C (130.81 Hz) up to the F sharp an octave and a half
// above (739.99 Hz); duration 1 to 9 is that many eighths at 120 beats a minute, a quarter of a
// second each.
#pragma once

#include <array>
#include <cstdint>

constexpr int HIGHEST_SOUND_PITCH = 31;
constexpr int LONGEST_SOUND_DURATION = 9;

// Hundredths of a hertz of pitches 1 to 31.
constexpr std::array<int32_t, HIGHEST_SOUND_PITCH> SOUND_PITCH_CENTIHERTZ = {
    13081, 13859, 14683, 15556, 16481, 17461, 18500, 19600, 20765, 22000, 23308,
    24694, 26163, 27718, 29366, 31113, 32963, 34923, 36999, 39200, 41530, 44000,
    46616, 49388, 52325, 55437, 58733, 62225, 65926, 69846, 73999,
};

// T-states of one duration step at the VZ's 3,579,545 Hz: an eighth at 120 beats a minute.
constexpr int32_t SOUND_DURATION_STEP_CYCLES = 3579545 / 4;
