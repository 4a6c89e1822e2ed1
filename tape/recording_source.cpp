/*
 * Opens a recording, hands it out in blocks of interleaved frames and closes it again. Opening
 * settles how samples are reached, through a libsndfile handle or by plain reads of the
 * descriptor, and which of the file's channels are kept; the block readers then branch on those
 * fields of the shared Recording. Picking the strongest channels runs a whole measuring pass
 * through the float reader and rewinds, so it happens inside opening, before a caller reads
 * anything. The blocks live in the Recording's own vectors, and the next read of the same kind
 * overwrites them.
 */
#include "tape/recording_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

#include "tape/byte_samples.h"
#include "tape/reader.h"

namespace tape {

namespace {

// The mask drops the container and byte-order bits, so 16-bit samples get the same name whether
// they come from a WAV or an AIFF.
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

std::string channelsName(int channels) {
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
}

// Why libsndfile could not open a file, in words that say what is wrong with it.
std::string openFailure(int code, int systemError) {
    switch (code) {
    case SF_ERR_SYSTEM: return systemError != 0 ? std::strerror(systemError) : "cannot be read";
    case SF_ERR_UNRECOGNISED_FORMAT: return "is not a sound file (WAV, FLAC, AIFF and the like)";
    case SF_ERR_UNSUPPORTED_ENCODING: return "is a sound file in an encoding that cannot be read";
    default: return "is a damaged sound file, or one that gives no sample rate or channels";
    }
}

// libsndfile keeps the error of a failed open in one place for the whole process, so opens from
// several threads (vztape --jobs) take turns, each reading its own error before the next begins.
std::mutex libsndfileOpening;

// Reads up to count bytes, as many as a stream gives before its end; -1 on a read error.
long readRawBytes(int file, uint8_t* into, std::size_t count) {
    // A pipe hands over what it holds at the moment, so one read may fall short without being the
    // end: 1000 bytes of a wanted 4096 make the loop ask for the other 3096.
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = read(file, into + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        // Bytes that came before the error are still delivered as a short block; -1 is returned
        // when the error comes before any byte.
        if (n < 0) return got > 0 ? static_cast<long>(got) : -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

// Comparing the counts is enough: picked starts as every channel in file order, and pickStrongest
// shrinks it together with channels.
bool allChannels(const Recording& recording) {
    return recording.channels == recording.fileChannels;
}

// The picked channels of whole frames, from the file's interleaved frames.
template <typename Sample>
void gather(const Recording& recording, const Sample* from, std::size_t frames, std::vector<Sample>& into) {
    // With 4 file channels and picked {1, 3}, frame 2 goes from places 9 and 11 of the file's
    // samples to places 4 and 5 of the result.
    const std::size_t in = static_cast<std::size_t>(recording.fileChannels), out = recording.picked.size();
    into.resize(frames * out);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < out; ++c)
            into[i * out + c] = from[i * in + static_cast<std::size_t>(recording.picked[c])];
}

// Takes the reason as a finished string, so a caller's strerror(errno) is evaluated before closing
// can change errno.
bool fail(Recording& recording, std::string& error, const std::string& reason) {
    closeRecording(recording);
    error = reason;
    return false;
}

// Expects count to be below the file's channel count, which openRecording checks, and the
// recording to stand at its start. On failure it leaves the closing to the caller.
bool pickStrongest(Recording& recording, int count, std::string& error) {
    if (recording.stream) {
        error = "has " + std::to_string(recording.fileChannels) + " channels; finding the strongest " +
                std::to_string(count) + " needs a second pass, which a stream cannot give: save it to a file";
        return false;
    }
    std::vector<ChannelLevel> levels;
    // picked still names every channel here, so levels has one entry per file channel and its
    // index is the channel number.
    if (!measureChannels(recording, levels, error)) return false;
    std::vector<int> order(levels.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return levels[static_cast<std::size_t>(a)].variance > levels[static_cast<std::size_t>(b)].variance;
    });
    order.resize(static_cast<std::size_t>(count));
    // Back to file order, so that left stays before right. Variances 0.3, 0.1, 0.4 with a count of
    // 2 rank as 2, 0, 1, are cut to 2, 0 and end as 0, 2.
    std::sort(order.begin(), order.end());
    recording.picked = order;
    recording.channels = count;
    return true;
}

} // namespace

// On success the caller owns the open handles and must call closeRecording; on failure they are
// already closed. notice is written just when the raw fallback is taken, and rawRate matters only
// for raw samples.
bool openRecording(const std::string& path, RawSamples raw, int rawRate, int mostChannels,
                   Recording& recording, std::string& notice, std::string& error) {
    // The assignment drops old handles without closing them, so a Recording used before has to be
    // closed before it comes here.
    recording = Recording{};
    const bool standardInput = path == "-";
    // Non-blocking, so that a FIFO without a writer opens at once (and then reads as empty).
    const int file =
        standardInput ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        error = std::strerror(errno);
        return false;
    }
    recording.rawFile = file;
    struct stat status {};
    if (fstat(file, &status) != 0) return fail(recording, error, std::strerror(errno));
    if (S_ISDIR(status.st_mode)) return fail(recording, error, "is a directory, not a recording");
    // Whatever is not a regular file counts as a stream, devices included, and is never rewound.
    recording.stream = !S_ISREG(status.st_mode);
    // Once open, reads should wait for a slow writer instead of failing with EAGAIN. Standard
    // input is left alone, as its flags are shared with the descriptor it was duplicated from.
    if (!standardInput) fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    if (!recording.stream && status.st_size == 0) return fail(recording, error, "is empty");

    bool takeRaw = raw == RawSamples::Always;
    if (!takeRaw) {
        SF_INFO info{};
        int code = SF_ERR_NO_ERROR, systemError = 0;
        {
            const std::lock_guard<std::mutex> turn(libsndfileOpening);
            // Cleared so that a stale error from earlier calls is not reported as the cause of
            // this failure.
            errno = 0;
            // libsndfile closes the descriptor it is given when it fails, so it gets a copy of its own.
            const int copy = dup(file);
            recording.sound = copy < 0 ? nullptr : sf_open_fd(copy, SFM_READ, &info, SF_TRUE);
            if (recording.sound == nullptr) {
                code = sf_error(nullptr);
                systemError = errno;
            }
        }
        if (recording.sound == nullptr) {
            // Only an unknown format may fall back to raw samples. A damaged or unsupported sound
            // file stays an error, since its header and coded data would otherwise be read as tape
            // signal.
            if (code != SF_ERR_UNRECOGNISED_FORMAT || raw != RawSamples::WhenUnknown)
                return fail(recording, error, openFailure(code, systemError));
            // libsndfile has read the start of the file: a stream cannot be read as raw samples now.
            if (recording.stream || lseek(file, 0, SEEK_SET) != 0)
                return fail(recording, error,
                            "is a stream that gave no sound file (or nothing at all: a FIFO nobody writes "
                            "to is empty); raw samples from a stream need --raw");
            notice = "not a sound file libsndfile knows; reading it as raw 8-bit unsigned samples at " +
                     std::to_string(rawRate) + " Hz";
            takeRaw = true;
        } else {
            if (info.samplerate <= 0) return fail(recording, error, "gives no sample rate");
            if (info.channels <= 0) return fail(recording, error, "has no channels");
            recording.sampleRate = info.samplerate;
            recording.fileChannels = recording.channels = info.channels;
            recording.frames = recording.stream ? 0 : info.frames;
            recording.unsignedBytes = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8;
            recording.description = formatName(info.format) + ", " + channelsName(info.channels) + ", " +
                                    std::to_string(info.samplerate) + " Hz";
            if (!recording.stream && info.frames <= 0) return fail(recording, error, "holds no samples");
        }
    }
    if (takeRaw) {
        recording.raw = recording.unsignedBytes = true;
        recording.sampleRate = rawRate;
        // Raw input keeps the default single channel, and one byte is one frame, so the file's
        // size is its frame count.
        recording.frames = recording.stream ? 0 : status.st_size;
        recording.description = "raw 8-bit unsigned, " + std::to_string(rawRate) + " Hz";
    }
    // Starts with every channel, 0, 1, 2 and so on; a mostChannels of 0 keeps them all.
    recording.picked.resize(static_cast<std::size_t>(recording.fileChannels));
    std::iota(recording.picked.begin(), recording.picked.end(), 0);
    if (mostChannels > 0 && recording.fileChannels > mostChannels &&
        !pickStrongest(recording, mostChannels, error)) {
        closeRecording(recording);
        return false;
    }
    return true;
}

// Callers must go by the returned count: at the end or on an error of a sound file, samples keeps
// the size asked for and not a size of 0.
long readFloats(Recording& recording, std::size_t frames) {
    if (recording.raw) {
        const long got = readBytes(recording, frames);
        recording.samples.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        for (std::size_t i = 0; i < recording.samples.size(); ++i)
            recording.samples[i] = unsignedSampleValue(recording.bytes[i]);
        return got;
    }
    // With channels left out, whole file frames land in a scratch buffer first and gather copies
    // the picked ones; otherwise libsndfile writes straight into samples.
    std::vector<float>& into = allChannels(recording) ? recording.samples : recording.fileFrames;
    into.resize(frames * static_cast<std::size_t>(recording.fileChannels));
    const sf_count_t got = sf_readf_float(recording.sound, into.data(), static_cast<sf_count_t>(frames));
    if (got <= 0) return sf_error(recording.sound) != SF_ERR_NO_ERROR ? -1 : 0;
    if (!allChannels(recording))
        gather(recording, recording.fileFrames.data(), static_cast<std::size_t>(got), recording.samples);
    else
        recording.samples.resize(static_cast<std::size_t>(got) *
                                 static_cast<std::size_t>(recording.channels));
    return static_cast<long>(got);
}

// For sound files this relies on unsignedBytes: sf_read_raw does no conversion and counts bytes,
// which equal samples only at 8 bits.
long readBytes(Recording& recording, std::size_t frames) {
    if (recording.raw) {
        recording.bytes.resize(frames);
        const long got = readRawBytes(recording.rawFile, recording.bytes.data(), frames);
        recording.bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return got;
    }
    const std::size_t channels = static_cast<std::size_t>(recording.fileChannels);
    std::vector<uint8_t>& into = allChannels(recording) ? recording.bytes : recording.fileBytes;
    into.resize(frames * channels);
    const sf_count_t read =
        sf_read_raw(recording.sound, into.data(), static_cast<sf_count_t>(frames * channels));
    if (read <= 0) return sf_error(recording.sound) != SF_ERR_NO_ERROR ? -1 : 0;
    // From bytes to frames: 600 bytes of a 6-channel file are 100 frames.
    const std::size_t got = static_cast<std::size_t>(read) / channels;
    if (!allChannels(recording))
        gather(recording, recording.fileBytes.data(), got, recording.bytes);
    else
        recording.bytes.resize(got * channels);
    return static_cast<long>(got);
}

// The two kinds keep separate positions: raw reads follow the descriptor's offset, while
// libsndfile tracks its own frame position and must be moved through sf_seek.
bool rewindRecording(Recording& recording) {
    if (recording.stream) return false;
    if (recording.raw) return lseek(recording.rawFile, 0, SEEK_SET) == 0;
    return sf_seek(recording.sound, 0, SEEK_SET) == 0;
}

// Sums from the current position on, so the levels cover the whole recording only when nothing has
// been read since opening or a rewind.
bool measureChannels(Recording& recording, std::vector<ChannelLevel>& levels, std::string& error) {
    if (recording.stream) {
        error = "is a stream (a FIFO or standard input), which cannot be read twice: save it to a file";
        return false;
    }
    ChannelSums sums;
    startChannelSums(sums, recording.channels);
    for (;;) {
        // Blocks of fixed size keep memory bounded however long the tape is: 4 channels need 65536
        // floats at a time.
        const long got = readFloats(recording, 16384);
        if (got < 0) {
            error = "read error";
            return false;
        }
        if (got == 0) break;
        addChannelFrames(sums, recording.samples.data(), static_cast<std::size_t>(got));
    }
    if (sums.frames == 0) {
        error = "holds no samples";
        return false;
    }
    levels = channelLevels(sums);
    // Without this the next read would find the end at once. levels is already filled when the
    // rewind fails, so the return value decides whether to go on.
    if (!rewindRecording(recording)) {
        error = "cannot go back to its start";
        return false;
    }
    return true;
}

// Nothing is fed at the end or on an error, and the count is passed through, so a caller can loop
// until it is no longer positive.
long readInto(Recording& recording, TapeReader& reader, std::size_t frames) {
    if (!recording.unsignedBytes) {
        const long got = readFloats(recording, frames);
        if (got > 0) feedSamples(reader, recording.samples.data(), static_cast<std::size_t>(got));
        return got;
    }
    // 8-bit samples go to the reader as bytes, which it averages far faster than libsndfile
    // converts them to floats.
    const long got = readBytes(recording, frames);
    if (got > 0) feedUnsignedBytes(reader, recording.bytes.data(), static_cast<std::size_t>(got));
    return got;
}

// Both handles need closing: libsndfile owns a duplicate, which sf_close closes, and rawFile is a
// descriptor of its own. Resetting them makes a second call harmless, which matters as a failed
// open has already closed the recording.
void closeRecording(Recording& recording) {
    if (recording.sound) sf_close(recording.sound);
    if (recording.rawFile >= 0) close(recording.rawFile);
    recording.sound = nullptr;
    recording.rawFile = -1;
}

} // namespace tape
