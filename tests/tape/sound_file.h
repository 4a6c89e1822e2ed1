// Writing a generated recording as a sound file, as a sound card's software would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes interleaved samples as a WAV file of the format "u8", "s16", "s24" or "float"; false
// when libsndfile refuses.
bool writeSoundFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    int channels, const std::string& format);
