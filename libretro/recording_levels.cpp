/*
 * Decodes a recording held in memory into cassette levels by way of a temporary file, which the
 * path-based tape reader can open. The samples are read twice in chunks: the first pass measures
 * them, then a channel is chosen, and the second pass turns them into levels.
 */
#include "libretro/recording_levels.h"

#include "session/tape_levels.h"
#include "tape/recording_source.h"

#include <cstdio>
#include <memory>

namespace {

constexpr std::size_t CHUNK_FRAMES = 16384;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Both passes of the level reader over the whole recording.
bool readLevels(tape::Recording& recording, TapeLevelReader& reader, std::string& error) {
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2) {
            chooseTapeChannel(reader);
            if (!tape::rewindRecording(recording)) {
                error = "cannot be read a second time";
                return false;
            }
        }
        for (;;) {
            const long frames = tape::readFloats(recording, CHUNK_FRAMES);
            if (frames < 0) {
                error = "cannot be read to its end";
                return false;
            }
            // 0 frames marks the end of the recording and ends this pass only; a negative count is
            // a read error and fails both passes.
            if (frames == 0) break;
            if (pass == 1)
                measureTapeChunk(reader, recording.samples.data(), frames);
            else
                levelTapeChunk(reader, recording.samples.data(), frames);
        }
    }
    return true;
}

} // namespace

bool recordingLevels(std::span<const uint8_t> bytes, RecordingLevels& result, std::string& error) {
    // The reader takes a file: the bytes go into an unnamed temporary one, opened again by its
    // descriptor's name.
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    // The flush moves what stdio still buffers into the file; without it the second opening by
    // path could find the end missing.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        error = "cannot be held in a temporary file";
        return false;
    }
    tape::Recording recording;
    std::string notice;
    const std::string path = "/dev/fd/" + std::to_string(fileno(file.get()));
    if (!tape::openRecording(path, tape::RawSamples::Never, 0, 0, recording, notice, error)) return false;
    TapeLevelReader reader;
    startTapeLevels(reader, recording.channels);
    // The outcome is kept so that the recording is closed after a failure too; result is written
    // only once both passes have succeeded.
    const bool read = readLevels(recording, reader, error);
    const double rate = recording.sampleRate;
    tape::closeRecording(recording);
    if (!read) return false;
    result.levels = std::move(reader.levels);
    result.sampleRate = static_cast<int32_t>(rate);
    return true;
}
