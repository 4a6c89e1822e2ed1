/*
 * Turns 8-bit unsigned mono samples into a sound file through libsndfile. The format comes first,
 * from recordingFormat; then openRecordingFile, any number of writeRecordingSamples calls and
 * finishRecordingFile work in that order on one RecordingFile, which carries the handle, both
 * paths and the first failed write between them. After such a failure further writes do nothing,
 * so a caller may go on and learn the reason at the finish. The finish must follow every
 * successful open, since it closes the handle and either renames or removes the temporary file.
 */
#include "recording_output.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// name is lower case and has no dot, because recordingFormat lowers the path's extension before
// comparing. The table's order is also the order of the list in its error message.
struct Extension {
    const char* name;
    int format; // major format and subtype
};

// Each format with the subtype nearest to 8-bit unsigned samples that it holds.
constexpr Extension EXTENSIONS[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8},
    {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
    {"aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
    {"au", SF_FORMAT_AU | SF_FORMAT_PCM_S8},
    {"caf", SF_FORMAT_CAF | SF_FORMAT_PCM_S8},
    {"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_U8},
    {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_U8},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

// Format, rate and the single channel are checked together, without opening a file.
bool writable(int format, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    return sf_format_check(&info) != 0;
}

// The samples as 16-bit values, which libsndfile turns into any format's samples; the 8-bit
// formats get back exactly the bytes given.
std::vector<short> wideSamples(const std::vector<uint8_t>& samples) {
    std::vector<short> wide(samples.size());
    // Centre 128 becomes 0, 228 becomes 25600 and 28 becomes -25600; the extremes 0 and 255 give
    // -32768 and 32512, so nothing overflows a short.
    std::transform(samples.begin(), samples.end(), wide.begin(),
                   [](uint8_t v) { return static_cast<short>((v - 128) * 256); });
    return wide;
}

// The error of a write that failed, with errno's reason when the library left one.
std::string writeFailure(int failure) {
    return std::string("could not write the whole recording") + (failure ? ": " : "") +
           (failure ? std::strerror(failure) : "");
}

} // namespace

int recordingFormat(const std::string& path, int rate, std::string& error) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: in "out.d/tape" the dot is at 3 and the
    // slash at 5, so the name has no extension and WAV is used.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string known;
    for (const Extension& e : EXTENSIONS) {
        // A format that cannot be written here is passed over before its name is compared, so its
        // extension ends in the error below and is missing from the list of known ones.
        if (!writable(e.format, rate)) continue;
        if (extension == e.name) return e.format;
        known += std::string(known.empty() ? "" : ", ") + "." + e.name;
    }
    error = "cannot write a recording as ." + extension + " (at " + std::to_string(rate) +
            " Hz, with this libsndfile); the formats it writes are " + known;
    return 0;
}

bool openRecordingFile(RecordingFile& file, const std::string& path, int format, int rate,
                       std::string& error) {
    struct stat status {};
    file.path = path;
    file.format = format;
    file.exists = stat(path.c_str(), &status) == 0;
    // stat follows links, so a link to a device counts as the device. A directory also takes the
    // direct way and is refused by open.
    file.direct = file.exists && !S_ISREG(status.st_mode);
    // The mask keeps the permission bits and drops the file type. mkstemp creates its file with
    // 0600, so the mode has to be kept here for finishRecordingFile to apply.
    file.mode = file.exists ? (status.st_mode & 07777) : 0644;
    file.target = path;
    int fd = -1;
    if (file.direct) {
        fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    } else {
        // The temporary file shares the directory of the final one, because rename cannot cross
        // file systems. mkstemp replaces the X's in place, so target then holds the real name.
        file.target = path + ".partial-XXXXXX";
        fd = mkstemp(file.target.data());
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    // Cleared so that writeFailure does not give a reason left over from an earlier call.
    errno = 0;
    // SF_TRUE hands the descriptor to the library, so sf_close closes it too.
    file.sound = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file.sound) {
        error = writeFailure(errno);
        if (!file.direct) unlink(file.target.c_str());
        return false;
    }
    return true;
}

void writeRecordingSamples(RecordingFile& file, const std::vector<uint8_t>& samples) {
    if (file.failed || samples.empty()) return;
    SNDFILE* const output = static_cast<SNDFILE*>(file.sound);
    // One count serves both calls: sf_write_raw counts bytes and sf_write_short counts items, and
    // a mono 8-bit sample is one of each.
    const sf_count_t count = static_cast<sf_count_t>(samples.size());
    // 8-bit unsigned WAV takes the bytes as they are.
    const bool written = file.format == (SF_FORMAT_WAV | SF_FORMAT_PCM_U8)
                             ? sf_write_raw(output, samples.data(), count) == count
                             : sf_write_short(output, wideSamples(samples).data(), count) == count;
    if (!written) {
        file.failed = true;
        file.failure = errno;
    }
}

bool finishRecordingFile(RecordingFile& file, std::string& error) {
    bool written = !file.failed;
    int failure = file.failure;
    // sf_close stands first in the condition so that it runs even after a failed write. It can
    // itself fail while completing the file, but an earlier failure keeps its own reason.
    if (sf_close(static_cast<SNDFILE*>(file.sound)) != 0 && written) {
        written = false;
        failure = errno;
    }
    file.sound = nullptr;
    if (written && !file.direct) {
        // The mode is set before the rename, so the final name does not appear with the temporary
        // file's 0600.
        fchmodat(AT_FDCWD, file.target.c_str(), file.mode, 0);
        written = std::rename(file.target.c_str(), file.path.c_str()) == 0;
        if (!written) failure = errno;
    }
    if (!written) {
        error = writeFailure(failure);
        // After a direct write the target is the caller's own device or pipe, which must stay.
        if (!file.direct) unlink(file.target.c_str());
    }
    return written;
}
