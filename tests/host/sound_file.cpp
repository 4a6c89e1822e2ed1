/*
 * Decodes a whole sound file into memory in one read, channels interleaved.
 */
#include "sound_file.h"

bool readSound(const std::string& path, Sound& sound, std::string& error) {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    if (file == nullptr) {
        // A failed open leaves no handle, so null asks for libsndfile's global error.
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Frames count all channels together: 100 stereo frames need 200 values.
    sound.samples.resize(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
    sf_readf_short(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    return true;
}
