// The speaker's and the cassette output's recordings, written through libsndfile as they come,
// frame by frame. The first failure is kept: later writes are dropped, and closing reports it.
#pragma once

#include <cstdint>
#include <string>

struct sf_private_tag; // libsndfile's SNDFILE

struct WavWriter {
    sf_private_tag* file = nullptr;
    std::string path;
    std::string error; // the first failure, naming the file; empty while all is well
};

// 16-bit signed mono WAV, or 8-bit unsigned mono WAV, at the given rate. False with error set
// when the file cannot be created.
bool openWav16(WavWriter& writer, const std::string& path, int32_t rate);
bool openWav8(WavWriter& writer, const std::string& path, int32_t rate);

// False once a write has failed; the failure is in error.
bool writeWav(WavWriter& writer, const int16_t* samples, int32_t count);
bool writeWav(WavWriter& writer, const uint8_t* samples, int32_t count);

// Finishes the header and closes the file. False when it or any write before has failed.
bool closeWav(WavWriter& writer);
