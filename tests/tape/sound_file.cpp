/*
 * Writes interleaved float samples to a WAV file and reports whether the open, the write and the
 * close succeeded.
 */
#include "sound_file.h"

#include <sndfile.h>

bool writeSoundFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    int channels, const std::string& format) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    // Any name besides these three gives float samples.
    const int sub = format == "u8"    ? SF_FORMAT_PCM_U8
                    : format == "s16" ? SF_FORMAT_PCM_16
                    : format == "s24" ? SF_FORMAT_PCM_24
                                      : SF_FORMAT_FLOAT;
    info.format = SF_FORMAT_WAV | sub;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Samples beyond full scale are clipped, as a sound card would.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A frame is one sample per channel; an incomplete last frame is dropped.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    const bool wrote = sf_writef_float(file, samples.data(), frames) == frames;
    // sf_close comes first, so the file is closed even after a short write.
    return sf_close(file) == 0 && wrote;
}
