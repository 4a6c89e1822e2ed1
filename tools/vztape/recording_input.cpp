/*
 * Turns a recording into blocks of samples for the tape reader. openRecording fills a
 * RecordingInput with exactly one open handle, sound or raw, and that choice decides which branch
 * readInto takes. readInto reuses the block buffers from call to call and is meant to be repeated
 * until it returns 0 or -1. closeRecording then releases whichever handle is open.
 */
#include "recording_input.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

bool openRaw(const std::string& path, int rate, RecordingInput& input, std::string& error) {
    input.raw = std::fopen(path.c_str(), "rb");
    if (!input.raw) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    // One byte is one frame here, so the file size is the frame count. A pipe or device has no
    // such size and keeps frames at 0, meaning unknown.
    if (fstat(fileno(input.raw), &status) == 0 && S_ISREG(status.st_mode)) input.frames = status.st_size;
    input.sampleRate = rate;
    input.channels = 1;
    input.description = "raw 8-bit unsigned, " + std::to_string(rate) + " Hz";
    return true;
}

std::string formatName(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8: return "8-bit unsigned";
    case SF_FORMAT_PCM_S8: return "8-bit signed";
    case SF_FORMAT_PCM_16: return "16-bit";
    case SF_FORMAT_PCM_24: return "24-bit";
    case SF_FORMAT_PCM_32: return "32-bit";
    case SF_FORMAT_FLOAT: return "float";
    case SF_FORMAT_DOUBLE: return "double";
    default: return "encoded";
    }
}

} // namespace

bool openRecording(const std::string& path, bool raw, int rawRate, RecordingInput& input, std::string& notice,
                   std::string& error) {
    struct stat status {};
    // Checked before either open, so a missing file gives the system's reason. Without the
    // directory test below, fopen could open a folder for reading on Linux and fail only at the
    // first read.
    if (stat(path.c_str(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = "is a directory";
        return false;
    }
    if (raw) return openRaw(path, rawRate, input, error);
    SF_INFO info{};
    input.sound = sf_open(path.c_str(), SFM_READ, &info);
    if (!input.sound) {
        // When this fails too, error carries the reason and notice stays untouched.
        if (!openRaw(path, rawRate, input, error)) return false;
        notice = "not a sound file libsndfile knows; reading it as raw 8-bit unsigned samples at " +
                 std::to_string(rawRate) + " Hz";
        return true;
    }
    input.sampleRate = info.samplerate;
    input.channels = info.channels;
    input.frames = info.frames;
    // Decides the path in readInto: these files are read as stored bytes, all others as floats.
    input.unsignedBytes = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8;
    input.description = formatName(info.format) + ", " +
                        (info.channels == 1   ? std::string("mono")
                         : info.channels == 2 ? std::string("stereo")
                                              : std::to_string(info.channels) + " channels") +
                        ", " + std::to_string(info.samplerate) + " Hz";
    return true;
}

long readInto(RecordingInput& input, tape::TapeReader& reader, std::size_t frames) {
    const std::size_t channels = static_cast<std::size_t>(input.channels);
    if (input.sound && !input.unsignedBytes) {
        input.samples.resize(frames * channels);
        const sf_count_t got =
            sf_readf_float(input.sound, input.samples.data(), static_cast<sf_count_t>(frames));
        // Only a block without a single frame reports the error; frames read before a fault are
        // still fed and counted.
        if (got == 0 && sf_error(input.sound) != SF_ERR_NO_ERROR) return -1;
        tape::feedSamples(reader, input.samples.data(), static_cast<std::size_t>(got));
        return static_cast<long>(got);
    }
    // 8-bit samples go to the reader as bytes, which it averages far faster than libsndfile
    // converts them to floats.
    input.bytes.resize(frames * channels);
    std::size_t got = 0;
    if (input.sound) {
        const sf_count_t read =
            sf_read_raw(input.sound, input.bytes.data(), static_cast<sf_count_t>(frames * channels));
        if (read <= 0 && sf_error(input.sound) != SF_ERR_NO_ERROR) return -1;
        // One byte per sample, so 2000 bytes of stereo are 1000 frames.
        got = read > 0 ? static_cast<std::size_t>(read) / channels : 0;
    } else {
        got = std::fread(input.bytes.data(), 1, frames, input.raw);
        if (got == 0 && std::ferror(input.raw)) return -1;
    }
    tape::feedUnsignedBytes(reader, input.bytes.data(), got);
    return static_cast<long>(got);
}

// Clearing both handles makes a second call harmless.
void closeRecording(RecordingInput& input) {
    if (input.sound) sf_close(input.sound);
    if (input.raw) std::fclose(input.raw);
    input.sound = nullptr;
    input.raw = nullptr;
}
