// The recording, fed to the reader: any sound file libsndfile reads, or raw 8-bit unsigned samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sndfile.h>
#include <string>
#include <vector>

#include "tape/reader.h"

struct RecordingInput {
    SNDFILE* sound = nullptr;
    std::FILE* raw = nullptr;
    double sampleRate = 0;
    int channels = 1;
    int64_t frames = 0;         // frames in the recording, 0 when unknown
    bool unsignedBytes = false; // the sound file holds 8-bit unsigned samples, read as they are
    std::vector<uint8_t> bytes; // the last block read, of 8-bit samples
    std::vector<float> samples; // the last block read, of any other samples
    std::string description;
};

// Opens the recording; false with error set when it cannot be read. A file that libsndfile does
// not know is read as raw samples at rawRate, and notice says so.
bool openRecording(const std::string& path, bool raw, int rawRate, RecordingInput& input, std::string& notice,
                   std::string& error);

// Reads up to frames frames and feeds them to the reader; the count read, 0 at the end, -1 on a
// read error.
long readInto(RecordingInput& input, tape::TapeReader& reader, std::size_t frames);

void closeRecording(RecordingInput& input);
