// A look at the start of the recording for a WAV header whose samples are not what datasift reads.
// The decoding itself never interprets the header (it is read as samples like the rest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The first bytes of a file that claims to be a WAV file: the RIFF/WAVE magic, then chunks up to
// and including "fmt ". Empty when the bytes are no WAV header with a format chunk, or when the
// format is 8-bit unsigned PCM mono; otherwise a description such as "16-bit PCM stereo".
std::optional<std::string> unsuitableWavFormat(const uint8_t* bytes, std::size_t size);

// Reads the start of the open file (without moving its offset) and gives unsuitableWavFormat.
std::optional<std::string> unsuitableWavFormatOf(int fd);
