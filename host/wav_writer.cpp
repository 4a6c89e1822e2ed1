/*
 * Writes mono WAV files and keeps the first failure in the WavWriter. Both open functions share
 * openWav, and both writeWav overloads refuse once error is set, so a file gets no samples after a
 * gap. closeWav gives the final verdict and decides whether the file stays.
 */
#include "host/wav_writer.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// libsndfile words a failed system call as "System error : ..."; the plain reason reads better.
std::string libraryError(SNDFILE* file) {
    // Read before the library is called, since that call could change it.
    const int reason = errno;
    if (sf_error(file) == SF_ERR_SYSTEM && reason != 0) return std::strerror(reason);
    return sf_strerror(file);
}

bool openWav(WavWriter& writer, const std::string& path, int32_t rate, int format) {
    writer.path = path;
    writer.error.clear();
    writer.dataBytes = 0;
    writer.full = false;
    struct stat status {};
    // Asked before sf_open, which creates the file and would make the answer always true.
    writer.existed = stat(path.c_str(), &status) == 0;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | format;
    // Cleared so that a reason found afterwards comes from this call and not from an earlier one.
    errno = 0;
    writer.file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (writer.file != nullptr) return true;
    writer.error = path + ": " + libraryError(nullptr);
    if (!writer.existed) std::remove(path.c_str());
    return false;
}

bool noteFailure(WavWriter& writer) {
    // libsndfile says "Unspecified internal error" for a failed write(); errno tells more.
    const int reason = errno;
    writer.error = writer.path + ": " + (reason != 0 ? std::strerror(reason) : sf_strerror(writer.file));
    return false;
}

// The WAV header cannot count past 4 GiB, so the recording stops whole just before.
bool roomFor(WavWriter& writer, int64_t bytes) {
    // A block is taken whole or not at all. The limit is 4294967259 bytes, so with 4294967258
    // counted one more 16-bit sample would make 4294967260 and is refused.
    if (writer.dataBytes + bytes <= writer.dataLimit) {
        writer.dataBytes += bytes;
        return true;
    }
    writer.full = true;
    writer.error =
        writer.path + ": the file has reached 4 GiB, the most a WAV file can hold; the recording ends here";
    return false;
}

} // namespace

bool openWav16(WavWriter& writer, const std::string& path, int32_t rate) {
    return openWav(writer, path, rate, SF_FORMAT_PCM_16);
}

bool openWav8(WavWriter& writer, const std::string& path, int32_t rate) {
    return openWav(writer, path, rate, SF_FORMAT_PCM_U8);
}

bool writeWav(WavWriter& writer, const int16_t* samples, int32_t count) {
    // roomFor stands last because it adds to dataBytes: a write refused for an earlier error must
    // not be counted.
    if (writer.file == nullptr || !writer.error.empty() || !roomFor(writer, int64_t{count} * 2)) return false;
    errno = 0;
    if (sf_write_short(writer.file, samples, count) != count) return noteFailure(writer);
    return true;
}

// An 8-bit WAV holds unsigned bytes, so the samples go out as they are.
bool writeWav(WavWriter& writer, const uint8_t* samples, int32_t count) {
    if (writer.file == nullptr || !writer.error.empty() || !roomFor(writer, count)) return false;
    errno = 0;
    if (sf_write_raw(writer.file, samples, count) != count) return noteFailure(writer);
    return true;
}

bool closeWav(WavWriter& writer) {
    // Closing again, or closing a writer that was never opened, does nothing but repeat the
    // outcome.
    if (writer.file == nullptr) return writer.error.empty();
    errno = 0;
    const int result = sf_close(writer.file);
    writer.file = nullptr;
    if (result != 0 && writer.error.empty()) {
        const int reason = errno;
        // The handle is gone after sf_close, so the text comes from the result code instead of the
        // file.
        writer.error = writer.path + ": " + (reason != 0 ? std::strerror(reason) : sf_error_number(result));
    }
    if (!writer.error.empty() && !writer.full && !writer.existed) std::remove(writer.path.c_str());
    return writer.error.empty();
}
