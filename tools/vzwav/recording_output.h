// vzwav's output: the recording's 8-bit unsigned samples written as a sound file, in the format the
// file name's extension names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The libsndfile format (major and subtype) for path: WAV of 8-bit unsigned samples for ".wav" and
// for a name without an extension, else the format the extension names. 0 with error set when the
// extension names no format libsndfile writes here.
int recordingFormat(const std::string& path, int rate, std::string& error);

// Writes the samples in format. A regular file (or a new one) is written under a temporary name
// beside it and takes its name only when complete, so a failed write leaves what was there;
// anything else (a device, a pipe) is written directly. False with error saying why.
bool writeRecording(const std::string& path, int format, const std::vector<uint8_t>& samples, int rate,
                    std::string& error);
