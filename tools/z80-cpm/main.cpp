// z80-cpm: runs a CP/M .COM program, such as an instruction exerciser, on Pelmo's Z80 core.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cpu.h"
#include "tools/z80-cpm/cpm_machine.h"

namespace {

constexpr int EXIT_USAGE = 1, EXIT_FILE = 2, EXIT_TIME_LIMIT = 3, EXIT_HALTED = 4;

const char usageText[] =
    "usage: z80-cpm [--max-tstates N] [--stats] PROGRAM.COM\n"
    "Runs a CP/M program on the Z80 core: loaded and started at 0x0100, console output through\n"
    "BDOS functions 2 and 9, ended by BDOS function 0 or a jump to 0x0000.\n"
    "  --max-tstates N  stop the program after N T-states (exit code 3)\n"
    "  --stats          print the instructions, T-states and wall time on stderr\n"
    "  --help           print this text\n";

struct Options {
    std::string program;
    uint64_t maxTstates = 0;
    bool stats = false;
};

bool parseCount(const char* text, uint64_t& value) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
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

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--max-tstates") {
            if (i + 1 == argc || !parseCount(argv[i + 1], options.maxTstates))
                return usageError("--max-tstates needs a positive whole number");
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else if (!options.program.empty()) {
            return usageError("only one program can be run");
        } else {
            options.program = arg;
        }
    }
    if (options.program.empty()) return usageError("no program given");

    std::string error;
    if (!loadCpmProgram(options.program, error)) {
        std::fprintf(stderr, "z80-cpm: %s\n", error.c_str());
        return EXIT_FILE;
    }

    CpuState cpu{};
    cpu.cyclesPerFrame = T_STATES_PER_FRAME;
    startCpmProgram(cpu);
    CpmCounters counters;
    const auto started = std::chrono::steady_clock::now();
    const CpmEnd end = runCpmProgram(cpu, options.maxTstates, counters);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    std::fflush(stdout);

    if (options.stats)
        std::fprintf(stderr, "z80-cpm: %llu instructions, %llu T-states, %.3f s wall time\n",
                     static_cast<unsigned long long>(counters.instructions),
                     static_cast<unsigned long long>(counters.tstates), wall.count());
    switch (end) {
    case CpmEnd::Exited: return 0;
    case CpmEnd::TimeLimit:
        std::fprintf(stderr, "z80-cpm: stopped after %llu T-states (--max-tstates %llu) at PC=0x%04X\n",
                     static_cast<unsigned long long>(counters.tstates),
                     static_cast<unsigned long long>(options.maxTstates), cpu.PC);
        if (counters.zeroCostFrames != 0)
            std::fprintf(stderr,
                         "z80-cpm: %llu frames were spent on instructions that cost no T-states; "
                         "each counted as %d T-states against the limit\n",
                         static_cast<unsigned long long>(counters.zeroCostFrames), T_STATES_PER_FRAME);
        return EXIT_TIME_LIMIT;
    case CpmEnd::Halted:
        std::fprintf(stderr, "z80-cpm: HALT at PC=0x%04X with no interrupt to end it\n", cpu.PC);
        return EXIT_HALTED;
    }
    return EXIT_HALTED;
}
