// The speaker's and the cassette output's recordings, written through libsndfile as they come,
// frame by frame. The first failure is kept: later writes are dropped, and closing reports it.
#pragma once

#include <cstdint>
#include <string>

struct sf_private_tag; // libsndfile's SNDFILE

// A WAV file's sizes are 32-bit: the RIFF size counts the data and 36 bytes of header before it.
constexpr int64_t WAV_DATA_LIMIT = INT64_C(0xFFFFFFFF) - 36;

struct WavWriter {
    sf_private_tag* file = nullptr;
    std::string path;
    std::string error;     // the first failure, naming the file; empty while all is well
    int64_t dataBytes = 0; // sample bytes written so far
    int64_t dataLimit = WAV_DATA_LIMIT;
    bool full = false;    // a write stopped at dataLimit: the file is whole, the recording ends
    bool existed = false; // the file was there before it was opened, so a failure leaves it
};

// 16-bit signed mono WAV, or 8-bit unsigned mono WAV, at the given rate. False with error set
// when the file cannot be created.
bool openWav16(WavWriter& writer, const std::string& path, int32_t rate);
bool openWav8(WavWriter& writer, const std::string& path, int32_t rate);

// False once a write has failed or would take the data past dataLimit; the failure is in error.
bool writeWav(WavWriter& writer, const int16_t* samples, int32_t count);
bool writeWav(WavWriter& writer, const uint8_t* samples, int32_t count);

// Finishes the header and closes the file. False when it or any write before has failed; a file
// that this writer created and could not complete is removed then (one that is full is kept).
bool closeWav(WavWriter& writer);
