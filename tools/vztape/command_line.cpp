/*
 * Turns argv into VztapeOptions, or into a request for help, the version or an error message.
 * Options are read first in a getopt_long loop, which stops at the first bad one; rules that span
 * several options are checked after it, and what remains are the recordings. Nothing is printed
 * here: the caller shows the usage text or the message. The parse works through getopt's global
 * variables, so two parses must not run at the same time.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdlib>
#include <getopt.h>

// The text repeats facts kept elsewhere: the limit of 256 jobs checked below and the exit statuses
// in batch.h. Change them together.
const char* const VZTAPE_USAGE =
    "Usage: vztape [options] RECORDING\n"
    "       vztape [options] RECORDING_OR_FOLDER...\n"
    "Finds every VZ record in a cassette recording and writes each one read whole as a VZ file:\n"
    "NAME.vz when ok, NAME-repaired.vz when mended, NAME-suspect.vz when bytes are uncertain.\n"
    "RECORDING may be a FIFO, or - for standard input: it is read once, as a stream.\n"
    "Given several recordings or a folder (its sound files), prints a line for each and the counts.\n"
    "  -o, --output=DIR   write the VZ files in DIR (default: the current directory)\n"
    "  -l, --list         decode and print the records, write nothing\n"
    "      --raw          the recording is raw 8-bit unsigned samples\n"
    "      --rate=HZ      sample rate of raw samples, " PELMO_TAPE_RATES_TEXT "\n"
    "      --keep-damaged also write damaged records, as NAME-damaged.vz\n"
    "      --no-repair    do not mend a failed checksum by flipping uncertain bits\n"
    "      --report=DIR   draw the signal around each damaged or repaired byte in DIR, with\n"
    "                     a page, DIR/index.html, that lists the records and their pictures\n"
    "  -f, --force        replace existing files (never the recording itself)\n"
    "  -j, --jobs=N       read N recordings side by side, 1 to 256 (default 1)\n"
    "  -h, --help         show this text\n"
    "      --version      show the version\n"
    "Exit status: 0 every record ok, 1 a record repaired (the others ok) or a bad command line,\n"
    "2 the recording cannot be read, 3 no record found, 4 a record is suspect or damaged, 5 an\n"
    "output could not be written.\n";

namespace {

// Starting at 256 keeps these codes clear of the character values of the short options, since both
// arrive through the same switch. The error branch also relies on it to tell a letter from a
// long-only option.
enum LongOnly { RAW = 256, RATE, KEEP_DAMAGED, NO_REPAIR, REPORT, VERSION };

} // namespace

// options is filled in as the loop goes, so after Error it may hold part of the command line. A
// repeated option takes its last value.
CommandLine parseCommandLine(int argc, char** argv, VztapeOptions& options, std::string& message) {
    static const option longOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"list", no_argument, nullptr, 'l'},
        {"raw", no_argument, nullptr, RAW},
        {"rate", required_argument, nullptr, RATE},
        {"keep-damaged", no_argument, nullptr, KEEP_DAMAGED},
        {"no-repair", no_argument, nullptr, NO_REPAIR},
        {"report", required_argument, nullptr, REPORT},
        {"force", no_argument, nullptr, 'f'},
        {"jobs", required_argument, nullptr, 'j'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, VERSION},
        {nullptr, 0, nullptr, 0},
    };
    // Silences getopt's own messages, so that the caller alone reports errors through message.
    opterr = 0;
    // 0, not 1: glibc then starts afresh, also inside a cluster of short options left by a parse
    // before.
    optind = 0;
    // Help and version are only noted in the loop, so a bad option anywhere still gives an error,
    // even after --help.
    bool help = false, version = false;
    for (;;) {
        // Kept to tell below whether this call moved on to another argument.
        const int previous = optind;
        // The leading colon makes a missing value come back as ':' instead of '?', which lets the
        // two errors be worded differently. GNU getopt also moves the operands behind the options,
        // so options may follow a recording.
        const int option = getopt_long(argc, argv, ":o:lfhj:", longOptions, nullptr);
        if (option == -1) break;
        switch (option) {
        case 'o':
            options.directory = optarg;
            options.directoryGiven = true;
            break;
        case 'l': options.list = true; break;
        case 'f': options.force = true; break;
        case 'h': help = true; break;
        case RAW: options.raw = true; break;
        case KEEP_DAMAGED: options.keepDamaged = true; break;
        case NO_REPAIR: options.repair = false; break;
        case REPORT: options.report = optarg; break;
        case VERSION: version = true; break;
        case 'j': {
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an older error
            // would look like a bad number. end == optarg catches a value without digits, and *end
            // catches trailing text: "4x" stops at 'x' and is refused.
            errno = 0;
            const long jobs = std::strtol(optarg, &end, 10);
            if (errno != 0 || end == optarg || *end != '\0' || jobs < 1 || jobs > 256) {
                message = std::string("--jobs needs a whole number from 1 to 256, not '") + optarg + "'";
                return CommandLine::Error;
            }
            options.jobs = static_cast<unsigned>(jobs);
            break;
        }
        case RATE: {
            char* end = nullptr;
            errno = 0;
            const long rate = std::strtol(optarg, &end, 10);
            // Both ends of the range are allowed, and checking it on the long keeps the cast to
            // int from cutting anything off.
            if (errno != 0 || end == optarg || *end != '\0' || rate < LOWEST_RATE || rate > HIGHEST_RATE) {
                message = "--rate needs a whole number from " + std::to_string(LOWEST_RATE) + " to " +
                          std::to_string(HIGHEST_RATE) + ", not '" + optarg + "'";
                return CommandLine::Error;
            }
            options.rate = static_cast<int>(rate);
            options.rateGiven = true;
            break;
        }
        default: {
            // The argument just passed is the one at fault, except inside a cluster such as -lx,
            // where getopt may not have moved past it yet. There optopt holds the letter, giving
            // "-x". An argument starting with "--" is kept whole, so --output without a value is
            // not reported as -o.
            std::string given = optind > previous && optind <= argc ? argv[optind - 1] : "";
            if (optopt > 0 && optopt < 128 && given.rfind("--", 0) != 0)
                given = std::string("-") + static_cast<char>(optopt);
            message = option == ':' ? "the option " + given + " needs a value" : "unknown option " + given;
            return CommandLine::Error;
        }
        }
    }
    // Tested before the checks below, so --help works without a recording. With both flags, help
    // wins.
    if (help) return CommandLine::Help;
    if (version) return CommandLine::Version;
    // directoryGiven is needed because directory is "." by default, which looks the same as
    // --output=. would.
    if (options.list && options.directoryGiven) {
        message = "--list writes nothing, so it cannot go with --output (-o)";
        return CommandLine::Error;
    }
    if (argc - optind < 1) {
        message = "no recording given";
        return CommandLine::Error;
    }
    // A lone "-" is an operand to getopt, so it arrives here as a recording.
    options.recordings.assign(argv + optind, argv + argc);
    if (!options.report.empty() && options.recordings.size() > 1) {
        message = "--report takes one recording";
        return CommandLine::Error;
    }
    // front() is valid because the check above ensured at least one operand.
    options.recording = options.recordings.front();
    return CommandLine::Run;
}
