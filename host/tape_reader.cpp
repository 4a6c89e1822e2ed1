/*
 * Opens a tape recording, picks the channel to play and hands its samples to the cassette player
 * as levels. openTape must succeed before tapeSource is used; the player then calls readLevels and
 * rewindLevels with a pointer to the same TapeLevels. That object holds the current block and the
 * place in it between calls.
 */
#include "host/tape_reader.h"

#include "host/host_options.h"
#include "host/notices.h"
#include "tape/channel_levels.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr std::size_t BLOCK_FRAMES = 16384;

std::size_t readLevels(void* context, uint8_t* levels, std::size_t count) {
    TapeLevels& tape = *static_cast<TapeLevels*>(context);
    const std::size_t channels = static_cast<std::size_t>(tape.recording.channels);
    std::size_t given = 0;
    while (given < count) {
        // True at the start as well, when both are 0, so the first call reads a block. Both count
        // frames, not single samples.
        if (tape.used == static_cast<std::size_t>(tape.block)) {
            tape.used = 0;
            tape.block = tape.failed ? 0 : tape::readFloats(tape.recording, BLOCK_FRAMES);
            if (tape.block < 0) {
                showNotice(tape.path + ": read error; the tape ends here");
                // Stays set, so later calls read nothing more and rewindLevels refuses.
                tape.failed = true;
                tape.block = 0;
            }
            if (tape.block == 0) break;
        }
        // Channels are interleaved: with two channels, channel 1 of frame 3 is sample 3 * 2 + 1 =
        // 7.
        for (; given < count && tape.used < static_cast<std::size_t>(tape.block); ++given, ++tape.used)
            levels[given] = tape::inputLevel(
                tape.recording.samples[tape.used * channels + static_cast<std::size_t>(tape.channel)],
                tape.centre);
    }
    // Fewer than count means that the recording ended or failed.
    return given;
}

bool rewindLevels(void* context) {
    TapeLevels& tape = *static_cast<TapeLevels*>(context);
    // Emptying the block makes the next readLevels read afresh instead of handing out old samples.
    tape.used = 0;
    tape.block = 0;
    return !tape.failed && tape::rewindRecording(tape.recording);
}

} // namespace

bool openTape(const std::string& path, int32_t rawRate, TapeLevels& tape, std::string& error) {
    closeTape(tape);
    tape = TapeLevels{};
    tape.path = path;
    // Checked before opening: a FIFO is read by opening it, and the level statistics need a
    // second pass that a stream cannot give.
    struct stat status {};
    // A path that stat cannot find, or a directory, passes on to openRecording, whose error is
    // then reported.
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        error = path + ": is not a regular file; --tape reads the recording twice (once for its levels), "
                       "so a FIFO or device must be saved to a file first";
        return false;
    }
    std::string notice;
    const tape::RawSamples raw = isRawTape(path) ? tape::RawSamples::Always : tape::RawSamples::Never;
    std::vector<tape::ChannelLevel> levels;
    if (!tape::openRecording(path, raw, rawRate, 0, tape.recording, notice, error) ||
        !tape::measureChannels(tape.recording, levels, error)) {
        closeTape(tape);
        error = path + ": " + error;
        return false;
    }
    tape.channel = tape::signalChannel(levels);
    tape.centre = levels[static_cast<std::size_t>(tape.channel)].mean;
    return true;
}

CassetteSource tapeSource(TapeLevels& tape) {
    return CassetteSource{&tape, readLevels, rewindLevels};
}

void closeTape(TapeLevels& tape) {
    tape::closeRecording(tape.recording);
}
