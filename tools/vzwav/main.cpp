// vzwav: writes a VZ program file as a cassette recording (8-bit unsigned mono WAV, or the sound
// format the output's extension names), the reverse of datasift. See docs/vzwav.md and vzwav(1) for
// the options and exit statuses.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "command_line.h"
#include "files/same_file.h"
#include "recording_output.h"
#include "tape/encoder.h"
#include "tape/vz_file.h"

namespace {

enum Status { OK = 0, USAGE_ERROR = 1, INPUT_ERROR = 2, OUTPUT_ERROR = 3 };

// The whole VZ file; false with a message when it cannot be read or is no regular file.
bool readVzFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::fprintf(stderr, "vzwav: %s: %s\n", path.c_str(), std::strerror(errno));
        if (fd >= 0) close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "vzwav: %s: %s\n", path.c_str(),
                     S_ISDIR(status.st_mode) ? "is a directory" : "is not a regular file");
        close(fd);
        return false;
    }
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::fprintf(stderr, "vzwav: %s: %s\n", path.c_str(), std::strerror(errno));
            close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fd);
    return true;
}

// Writes the record's signal as it is made, a few hundred tape bytes at a time, so that memory
// stays the same for any leader or program length.
bool writeSignal(RecordingFile& file, const tape::TapeBytes& tape, const tape::SignalTiming& timing) {
    constexpr std::size_t PIECE = 256;
    tape::Signal signal;
    const auto flush = [&] {
        writeRecordingSamples(file, tape::unsignedSamples(tape::takeSamples(signal), 100));
    };
    tape::appendSilence(signal, 1000);
    for (std::size_t done = 0; done < tape.bytes.size() && !file.failed;) {
        // The pause goes where the addresses begin.
        const std::size_t end = std::min({done + PIECE, tape.bytes.size(),
                                          done < tape.pauseBefore ? tape.pauseBefore : tape.bytes.size()});
        tape::appendBytes(signal, tape.bytes.data() + done, end - done, timing);
        done = end;
        if (done == tape.pauseBefore && timing.pause > 0) tape::appendSilence(signal, timing.pause);
        flush();
    }
    tape::appendClosingEdge(signal, timing);
    tape::appendSilence(signal, 1000);
    flush();
    return !file.failed;
}

int run(VzwavOptions options) {
    // By default the cycles are the VZ ROM's own, so a real machine loads the recording, with the
    // ROM's short pause after the name; --short and --long give whole sample counts instead, the
    // pause as long against them as the ROM's. --no-pause writes the record without the pause.
    tape::SignalTiming timing = tape::vzTiming(options.rate);
    if (options.shortPeriod != 0 || options.longPeriod != 0) {
        if (options.shortPeriod == 0)
            options.shortPeriod = std::max(2, static_cast<int>(std::lround(timing.shortCycle)));
        if (options.longPeriod == 0) options.longPeriod = 2 * options.shortPeriod;
        if (options.longPeriod <= options.shortPeriod) {
            std::fprintf(stderr, "vzwav: the long period (%d) must be longer than the short one (%d)\n",
                         options.longPeriod, options.shortPeriod);
            return USAGE_ERROR;
        }
        timing = {static_cast<double>(options.shortPeriod), static_cast<double>(options.longPeriod),
                  std::round(PAUSE_US / SHORT_CYCLE_US * options.shortPeriod)};
    }
    if (!options.pause) timing.pause = 0;
    if (isSameFile(options.input, options.output)) {
        std::fprintf(stderr, "vzwav: %s is the VZ file itself; it is not replaced\n", options.output.c_str());
        return INPUT_ERROR;
    }
    std::string error;
    const int format = recordingFormat(options.output, options.rate, error);
    if (format == 0) {
        std::fprintf(stderr, "vzwav: %s: %s\n", options.output.c_str(), error.c_str());
        return USAGE_ERROR;
    }

    std::vector<uint8_t> vzFile;
    if (!readVzFile(options.input, vzFile)) return INPUT_ERROR;
    tape::TapeRecord record;
    if (!tape::recordFromVzFile(vzFile, record, error)) {
        std::fprintf(stderr, "vzwav: %s: %s\n", options.input.c_str(), error.c_str());
        return INPUT_ERROR;
    }
    for (const std::string& warning : tape::vzFileWarnings(vzFile.data(), vzFile.size()))
        std::fprintf(stderr, "vzwav: %s: %s\n", options.input.c_str(), warning.c_str());
    RecordingFile file;
    bool written = openRecordingFile(file, options.output, format, options.rate, error);
    if (written) {
        writeSignal(file, tape::recordBytes(record, tape::RecordLayout{options.leader, tape::TRAILER_COUNT}),
                    timing);
        written = finishRecordingFile(file, error);
    }
    if (!written) {
        std::fprintf(stderr, "vzwav: %s: %s\n", options.output.c_str(), error.c_str());
        return OUTPUT_ERROR;
    }
    return OK;
}

bool flushed() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

} // namespace

int main(int argc, char** argv) {
    VzwavOptions options;
    std::string message;
    switch (parseCommandLine(argc, argv, options, message)) {
    case CommandLine::Help: std::fputs(VZWAV_USAGE, stdout); return flushed() ? OK : OUTPUT_ERROR;
    case CommandLine::Version: std::printf("vzwav %s\n", PELMO_VERSION); return flushed() ? OK : OUTPUT_ERROR;
    case CommandLine::Error: std::fputs(message.c_str(), stderr); return USAGE_ERROR;
    case CommandLine::Run: break;
    }
    return run(options);
}
