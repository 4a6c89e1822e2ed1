// z80-cpm: runs a CP/M .COM program, such as an instruction exerciser, on Pelmo's Z80 core.
#include <getopt.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cpu.h"
#include "tools/z80-cpm/cpm_machine.h"

namespace {

// Status 0 is left for a program that ended by itself and for printed help or version text. The
// usage text quotes the 3, so the two must change together.
constexpr int EXIT_USAGE = 1, EXIT_FILE = 2, EXIT_TIME_LIMIT = 3, EXIT_HALTED = 4, EXIT_OUTPUT = 5;

const char usageText[] =
    "usage: z80-cpm [--max-tstates N] [--stats] PROGRAM.COM\n"
    "Runs a CP/M program on the Z80 core: loaded and started at 0x0100, console output through\n"
    "BDOS functions 2 and 9, ended by BDOS function 0 or a jump to 0x0000.\n"
    "  --max-tstates N  stop the program after N T-states (exit code 3)\n"
    "  --stats          print the instructions, T-states and wall time on stderr\n"
    "  -h, --help       print this text\n"
    "  --version        print the version\n";

struct Options {
    std::string program;
    uint64_t maxTstates = 0;
    bool stats = false;
};

// Accepts decimal digits only and leaves value untouched on failure. Zero is refused because a
// maxTstates of 0 means no limit to runCpmProgram.
bool parseCount(const char* text, uint64_t& value) {
    // strtoull would skip spaces and take a sign, turning "-1" into 18446744073709551615; asking
    // for a digit first rules both out.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtoull reports overflow only through errno, and its largest result is also a valid count,
    // so errno must be clear beforehand.
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (errno == ERANGE || *end != '\0' || parsed == 0) return false;
    value = parsed;
    return true;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "z80-cpm: %s\n%s", message.c_str(), usageText);
    return EXIT_USAGE;
}

enum class Parsed { Run, Help, Version, Error };

// Fills options from left to right and sets error only for Parsed::Error. Help and version return
// at once, so what follows them is not looked at: "--help --bogus" prints the help, while "--bogus
// --help" is an error.
Parsed parseOptions(int argc, char** argv, Options& options, std::string& error) {
    // Small values from 1 up stay clear of the characters getopt_long can return here: 'h', ':'
    // and '?'.
    enum { OPT_MAX_TSTATES = 1, OPT_STATS, OPT_HELP, OPT_VERSION };
    static const option longOptions[] = {
        {"max-tstates", required_argument, nullptr, OPT_MAX_TSTATES},
        {"stats", no_argument, nullptr, OPT_STATS},
        {"help", no_argument, nullptr, OPT_HELP},
        {"version", no_argument, nullptr, OPT_VERSION},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0; // the messages below say what was wrong
    int c;
    // The leading colon makes a missing value come back as ':' instead of '?', which gives it its
    // own message below.
    while ((c = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1) {
        switch (c) {
        case OPT_MAX_TSTATES:
            if (!parseCount(optarg, options.maxTstates)) {
                error = "--max-tstates needs a positive whole number, 1 to 18446744073709551615, not '" +
                        std::string(optarg) + "'";
                return Parsed::Error;
            }
            break;
        case OPT_STATS: options.stats = true; break;
        case 'h':
        case OPT_HELP: return Parsed::Help;
        case OPT_VERSION: return Parsed::Version;
        case ':': error = std::string(argv[optind - 1]) + " needs a value"; return Parsed::Error;
        default: {
            std::string option = argv[optind - 1];
            // The value is cut off, so "--foo=3" is reported as "--foo".
            option = option.substr(0, option.find('='));
            error = "unknown option " + option;
            return Parsed::Error;
        }
        }
    }
    // From optind on, argv holds what is not an option; exactly one such argument is accepted.
    if (optind == argc) {
        error = "no program given";
        return Parsed::Error;
    }
    if (argc - optind > 1) {
        error = "only one program can be run";
        return Parsed::Error;
    }
    options.program = argv[optind];
    return Parsed::Run;
}

void reportOutputError(int error) {
    std::fprintf(stderr, "z80-cpm: cannot write to stdout: %s\n", std::strerror(error));
}

} // namespace

// Parses, loads, runs and then maps the way the run ended to an exit status. Loading lays out the
// whole memory, so it has to come before the run.
int main(int argc, char** argv) {
    // A reader that has gone away makes writes fail with EPIPE, reported like any other failure.
    std::signal(SIGPIPE, SIG_IGN);

    Options options;
    std::string error;
    const Parsed parsed = parseOptions(argc, argv, options, error);
    switch (parsed) {
    case Parsed::Help:
    case Parsed::Version:
        std::fputs(parsed == Parsed::Help ? usageText : "z80-cpm " PELMO_VERSION "\n", stdout);
        // Buffered text may meet a full disk only when flushed, so success is not returned before
        // that.
        if (std::fflush(stdout) == 0) return 0;
        reportOutputError(errno);
        return EXIT_OUTPUT;
    case Parsed::Error: return usageError(error);
    case Parsed::Run: break;
    }

    if (!loadCpmProgram(options.program, error)) {
        std::fprintf(stderr, "z80-cpm: %s\n", error.c_str());
        return EXIT_FILE;
    }

    CpuState cpu{};
    // runCpmProgram takes each frame's budget from this field, and the report on zero-cost frames
    // below prints the same constant, so both must agree.
    cpu.cyclesPerFrame = CPM_T_STATES_PER_FRAME;
    startCpmProgram(cpu);
    CpmCounters counters;
    const auto started = std::chrono::steady_clock::now();
    // Instructions are counted only with --stats, the one case in which their number is printed.
    CpmEnd end = runCpmProgram(cpu, options.maxTstates, options.stats, counters);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    // Catches output still in the buffer when the run ended. A failure here replaces the run's own
    // result, while one already found during the run keeps its errno.
    if (end != CpmEnd::OutputFailed && std::fflush(stdout) != 0) {
        counters.outputError = errno;
        end = CpmEnd::OutputFailed;
    }

    // Printed for every kind of end, a failed output included; the wall time covers the run
    // without the loading.
    if (options.stats)
        std::fprintf(stderr, "z80-cpm: %llu instructions, %llu T-states, %.3f s wall time\n",
                     static_cast<unsigned long long>(counters.instructions),
                     static_cast<unsigned long long>(counters.tstates), wall.count());
    switch (end) {
    case CpmEnd::Exited: return 0;
    // The T-states shown can be well below the limit, as printed characters and zero-cost frames
    // count too: with a limit of 1000000, ten such frames take 716000, so 284001 T-states are
    // enough to stop. The next two messages account for the difference.
    case CpmEnd::TimeLimit:
        std::fprintf(stderr, "z80-cpm: stopped after %llu T-states (--max-tstates %llu) at PC=0x%04X\n",
                     static_cast<unsigned long long>(counters.tstates),
                     static_cast<unsigned long long>(options.maxTstates), cpu.PC);
        if (counters.printedCharacters != 0)
            std::fprintf(stderr,
                         "z80-cpm: %llu characters printed by BDOS function 9 counted one T-state each\n",
                         static_cast<unsigned long long>(counters.printedCharacters));
        if (counters.zeroCostFrames != 0)
            std::fprintf(stderr,
                         "z80-cpm: %llu frames were spent on instructions that cost no T-states; "
                         "each counted as %d T-states against the limit\n",
                         static_cast<unsigned long long>(counters.zeroCostFrames), CPM_T_STATES_PER_FRAME);
        return EXIT_TIME_LIMIT;
    case CpmEnd::Halted:
        std::fprintf(stderr, "z80-cpm: HALT at PC=0x%04X with no interrupt to end it\n", cpu.PC);
        return EXIT_HALTED;
    case CpmEnd::OutputFailed: reportOutputError(counters.outputError); return EXIT_OUTPUT;
    }
    // Every enumerator returns above; this gives the function a result for any other value.
    return EXIT_HALTED;
}
