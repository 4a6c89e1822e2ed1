#include "host/tape_reader.h"

#include "host/host_options.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr sf_count_t CHUNK_FRAMES = 16384;

struct ChannelStats {
    double sum = 0;
    double squares = 0;
};

bool fail(std::string& error, const std::string& path, const std::string& reason) {
    error = path + ": " + reason;
    return false;
}

// Reads the whole file in chunks, handing each chunk of interleaved frames to take.
template <typename Take> bool readChunks(SNDFILE* file, int channels, Take take) {
    std::vector<float> chunk(static_cast<std::size_t>(CHUNK_FRAMES * channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(file, chunk.data(), CHUNK_FRAMES);
        if (frames <= 0) return sf_error(file) == SF_ERR_NO_ERROR;
        take(chunk.data(), frames);
    }
}

} // namespace

bool readTape(const std::string& path, int32_t rawRate, TapeLevels& tape, std::string& error) {
    SF_INFO info{};
    if (isRawTape(path)) {
        info.samplerate = rawRate;
        info.channels = 1;
        info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_U8;
    }
    errno = 0;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // libsndfile words a failed system call as "System error : ..."; the plain reason reads better.
        const int reason = errno;
        return fail(error, path,
                    sf_error(nullptr) == SF_ERR_SYSTEM && reason != 0 ? std::strerror(reason)
                                                                      : sf_strerror(nullptr));
    }
    const int channels = info.channels;

    // The louder channel of a stereo recording carries the signal; its centre is its mean, so a
    // recording with a DC offset still crosses it.
    std::vector<ChannelStats> stats(static_cast<std::size_t>(channels));
    bool good = readChunks(file, channels, [&](const float* frames, sf_count_t count) {
        for (sf_count_t i = 0; i < count; ++i) {
            for (int c = 0; c < channels; ++c) {
                const double v = frames[i * channels + c];
                stats[c].sum += v;
                stats[c].squares += v * v;
            }
        }
    });
    if (!good) {
        const std::string reason = sf_strerror(file);
        sf_close(file);
        return fail(error, path, reason);
    }
    const double frameCount = static_cast<double>(info.frames > 0 ? info.frames : 1);
    int loudest = 0;
    double loudestVariance = -1;
    for (int c = 0; c < channels; ++c) {
        const double mean = stats[c].sum / frameCount;
        const double variance = stats[c].squares / frameCount - mean * mean;
        if (variance > loudestVariance) {
            loudest = c;
            loudestVariance = variance;
        }
    }
    const double centre = stats[loudest].sum / frameCount;

    std::vector<uint8_t> levels;
    levels.reserve(static_cast<std::size_t>(info.frames > 0 ? info.frames : 0));
    sf_seek(file, 0, SEEK_SET);
    good = readChunks(file, channels, [&](const float* frames, sf_count_t count) {
        // The polarity of the cassette input: 1 while the recording is above its centre.
        for (sf_count_t i = 0; i < count; ++i)
            levels.push_back(frames[i * channels + loudest] > centre ? 1 : 0);
    });
    const std::string reason = good ? "" : sf_strerror(file);
    sf_close(file);
    if (!good) return fail(error, path, reason);
    tape.levels = std::move(levels);
    tape.sampleRate = info.samplerate;
    return true;
}
