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

// A recording being written, piece by piece as its samples are made. A regular file (or a new one)
// is written under a temporary name beside it and takes its name only when complete, so a failed
// write leaves what was there; anything else (a device, a pipe) is written directly.
struct RecordingFile {
    std::string path, target; // the name asked for, and the one written to
    int format = 0;
    bool direct = false, exists = false;
    unsigned mode = 0644;  // of the file replaced
    void* sound = nullptr; // libsndfile's handle
    int failure = 0;       // errno of the first failed write
    bool failed = false;
};

// Opens the recording; false with error saying why.
bool openRecordingFile(RecordingFile& file, const std::string& path, int format, int rate,
                       std::string& error);
// Writes samples at the end; a failure is kept for finishRecordingFile.
void writeRecordingSamples(RecordingFile& file, const std::vector<uint8_t>& samples);
// Closes the recording and gives it its name; false with error saying why (nothing is left then).
bool finishRecordingFile(RecordingFile& file, std::string& error);
