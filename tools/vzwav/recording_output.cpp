/*
 * Chooses a libsndfile format from a file name and writes mono samples in it. The format from
 * recordingFormat goes to writeRecording with the same rate, since only the first asks libsndfile
 * whether it accepts the pair. Samples go out raw for 8-bit unsigned WAV and widened to 16 bits
 * otherwise, and a temporary file is renamed over the target only after libsndfile has closed it.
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

// Asks the library at run time, because a libsndfile built without MP3 or Vorbis, or a rate the
// format cannot hold, rules out an entry of the table.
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
    // The sample moves to the high byte around a centre of 0: 0 becomes -32768, 128 becomes 0 and
    // 255 becomes 32512.
    std::transform(samples.begin(), samples.end(), wide.begin(),
                   [](uint8_t v) { return static_cast<short>((v - 128) * 256); });
    return wide;
}

} // namespace

int recordingFormat(const std::string& path, int rate, std::string& error) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "takes.old/tape" has no extension and
    // becomes WAV.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string known;
    for (const Extension& e : EXTENSIONS) {
        // Skipped before the name is compared, so a listed extension that cannot be written ends
        // in the error too.
        if (!writable(e.format, rate)) continue;
        if (extension == e.name) return e.format;
        known += std::string(known.empty() ? "" : ", ") + "." + e.name;
    }
    error = "cannot write a recording as ." + extension + " (at " + std::to_string(rate) +
            " Hz, with this libsndfile); the formats it writes are " + known;
    return 0;
}

bool writeRecording(const std::string& path, int format, const std::vector<uint8_t>& samples, int rate,
                    std::string& error) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    const bool direct = exists && !S_ISREG(status.st_mode);
    std::string target = path;
    int fd = -1;
    if (direct) {
        fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    } else {
        target = path + ".partial-XXXXXX";
        // mkstemp fills in the X's within target itself, so the rename and unlink below use the
        // real name.
        fd = mkstemp(target.data());
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    // Cleared so that a failure without a system error adds no stale reason to the message.
    errno = 0;
    SNDFILE* output = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    bool written = false;
    int failure = errno;
    if (output) {
        const sf_count_t count = static_cast<sf_count_t>(samples.size());
        // 8-bit unsigned WAV takes the bytes as they are.
        written = format == (SF_FORMAT_WAV | SF_FORMAT_PCM_U8)
                      ? sf_write_raw(output, samples.data(), count) == count
                      : sf_write_short(output, wideSamples(samples).data(), count) == count;
        failure = written ? 0 : errno;
        // Closing can still write buffered data and the header, so its failure counts too, unless
        // an earlier one already gave the reason.
        if (sf_close(output) != 0 && written) {
            written = false;
            failure = errno;
        }
    }
    if (written && !direct) {
        // mkstemp creates the file with mode 0600; the old file's permissions, or 0644 for a new
        // one, are set before it appears under path.
        fchmodat(AT_FDCWD, target.c_str(), exists ? (status.st_mode & 07777) : 0644, 0);
        written = std::rename(target.c_str(), path.c_str()) == 0;
        if (!written) failure = errno;
    }
    if (!written) {
        error = std::string("could not write the whole recording") + (failure ? ": " : "") +
                (failure ? std::strerror(failure) : "");
        if (!direct) unlink(target.c_str());
    }
    return written;
}
