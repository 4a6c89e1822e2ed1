// The hint printed on stderr when a run finds no record or cannot read its header: the recording
// is decoded again quietly with other settings, and the hint names what decodes it.
#pragma once

#include <string>
#include <vector>

#include "settings.h"

// The settings tried, in this order: the phase turned over; then lower and higher trigger
// amplitudes (halved and doubled up to three times, within 1 to 127) with the phase as given;
// then those amplitudes with the phase turned over. Everything else stays as given.
std::vector<RunSettings> trialSettings(const RunSettings& given);

// How trial differs from given in the words of the command line: "with -inverse", "with -t:5",
// "with -inverse -t:5", "without -inverse", or "without -inverse, with -t:40".
std::string changeFrom(const RunSettings& given, const RunSettings& trial);

// Decodes the recording at path with the settings, writing no file and printing nothing; true
// when the record is read to its end with a good checksum.
bool decodesWith(const std::string& path, const RunSettings& settings);

// The hint line for a run with the given settings that failed: the first trial that decodes, or
// that none does and vztape may recover the recording. Empty when a stop signal cut the trials
// short.
std::string hintFor(const std::string& path, const RunSettings& given);
