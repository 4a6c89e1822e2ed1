// A recording handed over in memory (a .wav, .flac or .ogg the front end has read) as the levels
// the cassette input hears, read by the one recording reader and the one rule of its levels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct RecordingLevels {
    std::vector<uint8_t> levels;
    int32_t sampleRate = 0;
};

// False with error saying why, in plain words, when the bytes are no recording.
bool recordingLevels(std::span<const uint8_t> bytes, RecordingLevels& recording, std::string& error);
