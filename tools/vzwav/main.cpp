// vzwav: writes a VZ program file as a cassette recording (8-bit unsigned mono WAV), the reverse
// of datasift. See the README and vzwav(1) for the options and exit statuses.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <sndfile.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/same_file.h"
#include "tape/encoder.h"
#include "tape/vz_file.h"

namespace {

constexpr const char* USAGE =
    "Usage: vzwav [options] FILE.vz OUT.wav\n"
    "Writes a VZ program file as a cassette recording: 8-bit unsigned mono WAV.\n"
    "  --rate=HZ       sample rate, 4000 to 192000 (default 22050)\n"
    "  --short=N       samples per short period, 2 to 16000 (default: the VZ ROM's own cycles,\n"
    "                  554 us short and 1110 us long, at any rate)\n"
    "  --long=N        samples per long period, 3 to 16000 (default: twice the short period)\n"
    "  --leader=N      leader bytes before the record, 110 to 100000 (default 255)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "Exit status: 0 written, 1 bad command line, 2 the VZ file cannot be used, 3 the WAV could not\n"
    "be written.\n";

enum Status { OK = 0, USAGE_ERROR = 1, INPUT_ERROR = 2, OUTPUT_ERROR = 3 };

struct Range {
    const char* option;
    long lowest, highest;
};

constexpr Range RATE{"--rate", 4000, 192000}, SHORT{"--short", 2, 16000}, LONG{"--long", 3, 16000},
    LEADER{"--leader", 110, 100000};

bool readNumber(const char* text, const Range& range, int& value) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < range.lowest || number > range.highest) {
        std::fprintf(stderr, "vzwav: %s needs a whole number from %ld to %ld, not '%s'\n", range.option,
                     range.lowest, range.highest, text);
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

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

// Writes the samples as an 8-bit unsigned mono WAV. A regular file (or a new one) is written
// under a temporary name beside it and takes its name only when complete, so a failed write
// leaves what was there; anything else (a device, a pipe) is written directly.
bool writeWav(const std::string& path, const std::vector<uint8_t>& samples, int rate) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    const bool direct = exists && !S_ISREG(status.st_mode);
    std::string target = path;
    int fd = -1;
    if (direct) {
        fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    } else {
        target = path + ".partial-XXXXXX";
        fd = mkstemp(target.data());
    }
    if (fd < 0) {
        std::fprintf(stderr, "vzwav: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    errno = 0;
    SNDFILE* output = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    bool written = false;
    int failure = errno;
    if (output) {
        written = sf_write_raw(output, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                  static_cast<sf_count_t>(samples.size());
        failure = written ? 0 : errno;
        if (sf_close(output) != 0 && written) {
            written = false;
            failure = errno;
        }
    } else {
        close(fd);
    }
    if (written && !direct) {
        fchmodat(AT_FDCWD, target.c_str(), exists ? (status.st_mode & 07777) : 0644, 0);
        written = std::rename(target.c_str(), path.c_str()) == 0;
    }
    if (!written) {
        std::fprintf(stderr, "vzwav: %s: could not write the whole recording%s%s\n", path.c_str(),
                     failure ? ": " : "", failure ? std::strerror(failure) : "");
        if (!direct) unlink(target.c_str());
    }
    return written;
}

} // namespace

int main(int argc, char** argv) {
    enum { RATE_OPTION = 256, SHORT_OPTION, LONG_OPTION, LEADER_OPTION, HELP_OPTION, VERSION_OPTION };
    static const option options[] = {
        {"rate", required_argument, nullptr, RATE_OPTION},
        {"short", required_argument, nullptr, SHORT_OPTION},
        {"long", required_argument, nullptr, LONG_OPTION},
        {"leader", required_argument, nullptr, LEADER_OPTION},
        {"help", no_argument, nullptr, HELP_OPTION},
        {"version", no_argument, nullptr, VERSION_OPTION},
        {nullptr, 0, nullptr, 0},
    };
    int rate = 22050, shortPeriod = 0, longPeriod = 0, leader = 255;
    opterr = 0;
    for (;;) {
        const int previous = optind;
        const int option = getopt_long(argc, argv, ":", options, nullptr);
        if (option == -1) break;
        switch (option) {
        case RATE_OPTION:
            if (!readNumber(optarg, RATE, rate)) return USAGE_ERROR;
            break;
        case SHORT_OPTION:
            if (!readNumber(optarg, SHORT, shortPeriod)) return USAGE_ERROR;
            break;
        case LONG_OPTION:
            if (!readNumber(optarg, LONG, longPeriod)) return USAGE_ERROR;
            break;
        case LEADER_OPTION:
            if (!readNumber(optarg, LEADER, leader)) return USAGE_ERROR;
            break;
        case HELP_OPTION:
            std::fputs(USAGE, stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? OK : OUTPUT_ERROR;
        case VERSION_OPTION:
            std::printf("vzwav %s\n", PELMO_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? OK : OUTPUT_ERROR;
        default: {
            const char* given = optind > previous && optind <= argc ? argv[optind - 1] : "?";
            std::fprintf(stderr,
                         option == ':' ? "vzwav: the option %s needs a value\n%s"
                                       : "vzwav: unknown option %s\n%s",
                         given, USAGE);
            return USAGE_ERROR;
        }
        }
    }
    if (argc - optind != 2) {
        std::fputs(USAGE, stderr);
        return USAGE_ERROR;
    }
    const std::string input = argv[optind], outputPath = argv[optind + 1];
    // By default the cycles are the VZ ROM's own, so a real machine loads the recording; --short
    // and --long give whole sample counts instead. The ROM's short pause after the name is left
    // out: the loaders read the record without it, and recordings made so far keep their bytes.
    tape::SignalTiming timing = tape::vzTiming(rate);
    timing.pause = 0;
    if (shortPeriod != 0 || longPeriod != 0) {
        if (shortPeriod == 0) shortPeriod = std::max(2, static_cast<int>(std::lround(timing.shortCycle)));
        if (longPeriod == 0) longPeriod = 2 * shortPeriod;
        if (longPeriod <= shortPeriod) {
            std::fprintf(stderr, "vzwav: the long period (%d) must be longer than the short one (%d)\n",
                         longPeriod, shortPeriod);
            return USAGE_ERROR;
        }
        timing = {static_cast<double>(shortPeriod), static_cast<double>(longPeriod), 0};
    }
    if (isSameFile(input, outputPath)) {
        std::fprintf(stderr, "vzwav: %s is the VZ file itself; it is not replaced\n", outputPath.c_str());
        return INPUT_ERROR;
    }

    std::vector<uint8_t> vzFile;
    if (!readVzFile(input, vzFile)) return INPUT_ERROR;
    tape::TapeRecord record;
    std::string error;
    if (!tape::recordFromVzFile(vzFile, record, error)) {
        std::fprintf(stderr, "vzwav: %s: %s\n", input.c_str(), error.c_str());
        return INPUT_ERROR;
    }
    for (const std::string& warning : tape::vzFileWarnings(vzFile.data(), vzFile.size()))
        std::fprintf(stderr, "vzwav: %s: %s\n", input.c_str(), warning.c_str());
    tape::Signal signal;
    tape::appendSilence(signal, 1000);
    tape::appendRecord(signal, tape::recordBytes(record, tape::RecordLayout{leader, tape::TRAILER_COUNT}),
                       timing);
    tape::appendClosingEdge(signal, timing);
    tape::appendSilence(signal, 1000);
    return writeWav(outputPath, tape::unsignedSamples(signal.samples, 100), rate) ? OK : OUTPUT_ERROR;
}
