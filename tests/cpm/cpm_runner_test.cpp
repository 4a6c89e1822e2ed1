// z80-cpm as a user runs it: output, exit code and messages for programs of our own and for files
// that cannot be run.
#include <gtest/gtest.h>

#include "child_process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Result {
    int exitCode;
    std::string out, err;
};

// A folder of this test process's own: ctest runs the cases of this file in parallel processes,
// which must not share output files.
const std::string& scratchDir() {
    static const ScratchFolder folder("z80cpm");
    static const std::string path = folder.path.string() + "/";
    return path;
}

// Where the program's stdout goes: a file read back, a full device, or a pipe whose reading end
// is closed before z80-cpm starts, so that every write fails at once.
enum class Stdout { File, FullDevice, ClosedPipe };

using Arguments = std::vector<std::string>;

Arguments operator+(Arguments head, const Arguments& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Every run is stopped by the child runner after a minute, whatever the program does.
Result runCpm(const Arguments& arguments, Stdout target = Stdout::File) {
    ChildSetup setup;
    setup.argv = Arguments{Z80_CPM_BINARY} + arguments;
    int pipeEnds[2] = {-1, -1};
    if (target == Stdout::FullDevice) setup.outputFd = open("/dev/full", O_WRONLY);
    if (target == Stdout::ClosedPipe) {
        if (pipe(pipeEnds) != 0) return {-1, "", "pipe failed"};
        close(pipeEnds[0]);
        setup.outputFd = pipeEnds[1];
    }
    const ChildResult child = runChild(setup, 60);
    if (setup.outputFd >= 0) close(setup.outputFd);
    return {child.exitCode, child.output, child.errors};
}

// The number before " instructions" in the --stats line.
unsigned long long instructionsIn(const std::string& err) {
    const size_t at = err.find(" instructions");
    if (at == std::string::npos) return 0;
    const size_t start = err.rfind(' ', at - 1) + 1;
    return std::stoull(err.substr(start, at - start));
}

Arguments program(const char* name) {
    return {std::string(CPM_PROGRAM_DIR) + "/" + name + ".com"};
}

struct RunCase {
    const char* name;
    Arguments arguments;
    int exitCode;
    std::string out;         // exactly
    std::string errContains; // empty: stderr must be empty
};

TEST(CpmRunner, ProgramsEndAsTheyShould) {
    const RunCase cases[] = {
        {"BDOS 9 and 2, stack from 0006h, jump to 0000h", program("hello"), 0,
         "Hello from CP/M\r\ntop=FE00 01234\r\n", ""},
        {"direct console I/O, console status and version", program("console"), 0, ">000022", ""},
        {"BDOS function 0 ends the run at once", program("exit_call"), 0, "A", ""},
        {"a RET from the program is a warm boot", program("return"), 0, "R", ""},
        {"a runaway stops at the T-state limit", Arguments{"--max-tstates", "1000"} + program("spin"), 3, "",
         "stopped after 1008 T-states (--max-tstates 1000) at PC=0x0100"},
        {"a zero-cost loop stops at the limit too",
         Arguments{"--max-tstates", "200000"} + program("zero_cost_loop"), 3, "", "cost no T-states"},
        {"HALT without interrupts ends the run", program("halt"), 4, "", "HALT at PC=0x0101"},
        {"--stats reports on stderr", Arguments{"--stats"} + program("return"), 0, "R",
         "z80-cpm: 8 instructions, 64 T-states, "},
        {"a missing file", program("no_such_program"), 2, "", "cannot open"},
        {"a directory", Arguments{CPM_PROGRAM_DIR}, 2, "", "cannot read"},
        {"no program", {}, 1, "", "no program given"},
        {"a bad limit", Arguments{"--max-tstates", "0"} + program("hello"), 1, "",
         "--max-tstates needs a positive whole number"},
        {"an unknown option", Arguments{"--fast"} + program("hello"), 1, "", "unknown option --fast"},
        {"an unknown option with a value", Arguments{"--fast=1"} + program("hello"), 1, "",
         "unknown option --fast\n"},
        {"--opt=value", Arguments{"--max-tstates=1000"} + program("spin"), 3, "",
         "stopped after 1008 T-states (--max-tstates 1000) at PC=0x0100"},
        {"a limit out of range says the range",
         Arguments{"--max-tstates=18446744073709551616"} + program("hello"), 1, "",
         "1 to 18446744073709551615"},
        {"a limit without its value", program("hello") + Arguments{"--max-tstates"}, 1, "",
         "--max-tstates needs a value"},
        {"--version", {"--version"}, 0, "z80-cpm " PELMO_VERSION "\n", ""},
        {"a FIFO is refused without waiting for a writer", Arguments{scratchDir() + "fifo.com"}, 2, "",
         "not a regular file"},
    };
    mkfifo((scratchDir() + "fifo.com").c_str(), 0600);
    for (const RunCase& c : cases) {
        const Result r = runCpm(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "; stderr: " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
        if (c.errContains.empty())
            EXPECT_EQ(r.err, "") << c.name;
        else
            EXPECT_NE(r.err.find(c.errContains), std::string::npos) << c.name << "; stderr: " << r.err;
    }
}

// A failed write to stdout ends the run with a message and exit code 5, whether the device is full
// or nobody reads the pipe; --help and --version check theirs too.
TEST(CpmRunner, FailedOutputIsReported) {
    for (const Stdout target : {Stdout::FullDevice, Stdout::ClosedPipe}) {
        for (const Arguments& arguments : {program("hello"), Arguments{"--version"}, Arguments{"--help"}}) {
            const Result r = runCpm(arguments, target);
            EXPECT_EQ(r.exitCode, 5) << arguments[0] << "; stderr: " << r.err;
            EXPECT_NE(r.err.find(arguments == program("hello") ? "z80-cpm: cannot write" : "z80-cpm:"),
                      std::string::npos)
                << arguments[0] << "; stderr: " << r.err;
        }
    }
}

// Function 9 on memory without a '$' prints a whole turn of memory per call, and each character
// counts against the limit: two calls go past 100000 T-states (before, the same run printed 64 KB
// for every call's few T-states, a thousand times over).
TEST(CpmRunner, StringWithoutDollarIsChargedPerCharacter) {
    const Result r = runCpm(Arguments{"--max-tstates", "100000"} + program("no_dollar"));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out.size(), 2u * 65536);
    EXPECT_NE(r.err.find("131072 characters printed by BDOS function 9 counted one T-state each"),
              std::string::npos)
        << r.err;
}

// Chains of DD prefixes ended by a NOP and a jump back: each frame ends after 65536 zero-cost steps
// and counts as a whole frame, so the limit stops the run after two frames, not after the 5967
// chain passes a frame's budget would allow each.
TEST(CpmRunner, ZeroCostChainsCountTowardTheLimit) {
    const Result r = runCpm(Arguments{"--stats", "--max-tstates", "100000"} + program("dd_chains"));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("2 frames were spent on instructions that cost no T-states"), std::string::npos)
        << r.err;
    EXPECT_LT(instructionsIn(r.err), 2u * 65536 + 1000) << r.err;
}

// The program area runs from 0100h up to the BDOS at FE00h: 64768 bytes fit, one more does not.
TEST(CpmRunner, ProgramAreaLimit) {
    const std::string& dir = scratchDir();
    std::ofstream(dir + "full.com", std::ios::binary) << std::string(0xFD00, '\0');
    std::ofstream(dir + "over.com", std::ios::binary) << std::string(0xFD01, '\0');
    std::ofstream(dir + "empty.com", std::ios::binary);

    // 64768 NOPs run into the BDOS entry with C = 0: function 0.
    EXPECT_EQ(runCpm({dir + "full.com"}).exitCode, 0);
    const Result over = runCpm({dir + "over.com"});
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_NE(over.err.find("too large"), std::string::npos) << over.err;
    const Result empty = runCpm({dir + "empty.com"});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("is empty"), std::string::npos) << empty.err;
}

} // namespace
