/*
 * Reads the command line into VzwavOptions and tells the caller whether to run, show the help or
 * version, or stop with an error. parseCommandLine takes the options in the order given and passes
 * each numeric one to readNumber with its Range. Then it takes the two remaining arguments as
 * input and output. Options that are not given keep the values the caller's structure came with.
 * Nothing is printed here: an error's text goes back in message.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdlib>
#include <getopt.h>

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to its source file. The limits in the text repeat those of the ranges
// below, so both must change together.
const char* const VZWAV_USAGE =
    "Usage: vzwav [options] FILE.vz OUT.wav\n"
    "Writes a VZ program file as a cassette recording: 8-bit unsigned mono WAV, or the sound\n"
    "format OUT's extension names (.flac, .aiff, .au, .caf, .w64, .rf64, .ogg, .mp3) where\n"
    "libsndfile writes it; an OUT without an extension is WAV.\n"
    "  --rate=HZ       sample rate, " PELMO_TAPE_RATES_TEXT "\n"
    "  --short=N       samples per short period, 2 to 16000 (default: the VZ ROM's own cycles,\n"
    "                  554 us short and 1110 us long, at any rate)\n"
    "  --long=N        samples per long period, 3 to 16000 (default: twice the short period)\n"
    "  --leader=N      leader bytes before the record, 110 to 100000 (default 255)\n"
    "  --no-pause      leave out the VZ ROM's pause of 3 ms after the name\n"
    "  -h, --help      show this text\n"
    "  --version       show the version\n"
    "Exit status: 0 written, 1 bad command line, 2 the VZ file cannot be used, 3 the recording could\n"
    "not be written.\n";

namespace {

struct Range {
    const char* option;
    long lowest, highest;
};

// The lowest period is above 0, so a 0 in the options can only mean that the period was not given.
constexpr Range RATE{"--rate", MIN_TAPE_RATE, MAX_TAPE_RATE}, SHORT{"--short", 2, 16000},
    LONG{"--long", 3, 16000}, LEADER{"--leader", 110, 100000};

bool readNumber(const char* text, const Range& range, int& value, std::string& message) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // Refuses an overflow, an empty text, anything after the digits and a number outside the
    // range; value then stays as it was. For --short, "12k" and "1" are both refused.
    if (errno != 0 || end == text || *end != '\0' || number < range.lowest || number > range.highest) {
        message = "vzwav: " + std::string(range.option) + " needs a whole number from " +
                  std::to_string(range.lowest) + " to " + std::to_string(range.highest) + ", not '" + text +
                  "'\n";
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

} // namespace

CommandLine parseCommandLine(int argc, char** argv, VzwavOptions& options, std::string& message) {
    // Starts above every character code, so a long option cannot be mistaken for 'h' or for the
    // ':' and '?' that getopt_long returns on errors.
    enum {
        RATE_OPTION = 256,
        SHORT_OPTION,
        LONG_OPTION,
        LEADER_OPTION,
        NO_PAUSE_OPTION,
        HELP_OPTION,
        VERSION_OPTION
    };
    static const option longOptions[] = {
        {"rate", required_argument, nullptr, RATE_OPTION},
        {"short", required_argument, nullptr, SHORT_OPTION},
        {"long", required_argument, nullptr, LONG_OPTION},
        {"leader", required_argument, nullptr, LEADER_OPTION},
        {"no-pause", no_argument, nullptr, NO_PAUSE_OPTION},
        {"help", no_argument, nullptr, HELP_OPTION},
        {"version", no_argument, nullptr, VERSION_OPTION},
        {nullptr, 0, nullptr, 0},
    };
    // Keeps getopt_long from printing messages of its own, as the caller prints message.
    opterr = 0;
    optind = 0; // 0, not 1: glibc then also forgets its place inside a cluster of short options
    for (;;) {
        const int previous = optind;
        // The colon in front makes a missing value come back as ':' instead of '?', so the default
        // case can tell the two apart.
        const int option = getopt_long(argc, argv, ":h", longOptions, nullptr);
        if (option == -1) break;
        switch (option) {
        case RATE_OPTION:
            if (!readNumber(optarg, RATE, options.rate, message)) return CommandLine::Error;
            break;
        case SHORT_OPTION:
            if (!readNumber(optarg, SHORT, options.shortPeriod, message)) return CommandLine::Error;
            break;
        case LONG_OPTION:
            if (!readNumber(optarg, LONG, options.longPeriod, message)) return CommandLine::Error;
            break;
        case LEADER_OPTION:
            if (!readNumber(optarg, LEADER, options.leader, message)) return CommandLine::Error;
            break;
        case NO_PAUSE_OPTION: options.pause = false; break;
        // Help and version return at once, so the first decisive option wins: a bad --rate before
        // --help is an error, one after it is not looked at.
        case 'h':
        case HELP_OPTION: return CommandLine::Help;
        case VERSION_OPTION: return CommandLine::Version;
        default: {
            const char* given = optind > previous && optind <= argc ? argv[optind - 1] : "?";
            message = std::string(option == ':' ? "vzwav: the option " : "vzwav: unknown option ") + given +
                      (option == ':' ? " needs a value\n" : "\n") + VZWAV_USAGE;
            return CommandLine::Error;
        }
        }
    }
    // getopt_long moves the file names behind the options, so options may also follow them.
    // Exactly two arguments must be left, input first.
    if (argc - optind != 2) {
        message = VZWAV_USAGE;
        return CommandLine::Error;
    }
    options.input = argv[optind];
    options.output = argv[optind + 1];
    return CommandLine::Run;
}
