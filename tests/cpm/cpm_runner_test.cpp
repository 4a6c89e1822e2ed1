// z80-cpm as a user runs it: output, exit code and messages for programs of our own and for files
// that cannot be run.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Result {
    int exitCode;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder of this test process's own: ctest runs the cases of this file in parallel processes,
// which must not share output files.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = testing::TempDir() + "z80cpm-test-XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : testing::TempDir();
    }
    ~ScratchDir() {
        if (path != testing::TempDir()) std::filesystem::remove_all(path);
    }
};

const std::string& scratchDir() {
    static const ScratchDir dir;
    return dir.path;
}

Result runCpm(const std::string& arguments) {
    const std::string& dir = scratchDir();
    const std::string out = dir + "z80cpm.out", err = dir + "z80cpm.err";
    const std::string command =
        std::string("'") + Z80_CPM_BINARY + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

std::string program(const char* name) {
    return std::string("'") + CPM_PROGRAM_DIR + "/" + name + ".com'";
}

struct RunCase {
    const char* name;
    std::string arguments;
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
        {"a runaway stops at the T-state limit", "--max-tstates 1000 " + program("spin"), 3, "",
         "stopped after 1008 T-states (--max-tstates 1000) at PC=0x0100"},
        {"a zero-cost loop stops at the limit too", "--max-tstates 200000 " + program("zero_cost_loop"), 3,
         "", "cost no T-states"},
        {"HALT without interrupts ends the run", program("halt"), 4, "", "HALT at PC=0x0101"},
        {"--stats reports on stderr", "--stats " + program("return"), 0, "R",
         "z80-cpm: 8 instructions, 64 T-states, "},
        {"a missing file", program("no_such_program"), 2, "", "cannot open"},
        {"a directory", std::string("'") + CPM_PROGRAM_DIR + "'", 2, "", "cannot read"},
        {"no program", "", 1, "", "no program given"},
        {"a bad limit", "--max-tstates 0 " + program("hello"), 1, "",
         "--max-tstates needs a positive whole number"},
        {"an unknown option", "--fast " + program("hello"), 1, "", "unknown option --fast"},
    };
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

// The program area runs from 0100h up to the BDOS at FE00h: 64768 bytes fit, one more does not.
TEST(CpmRunner, ProgramAreaLimit) {
    const std::string& dir = scratchDir();
    std::ofstream(dir + "full.com", std::ios::binary) << std::string(0xFD00, '\0');
    std::ofstream(dir + "over.com", std::ios::binary) << std::string(0xFD01, '\0');
    std::ofstream(dir + "empty.com", std::ios::binary);

    // 64768 NOPs run into the BDOS entry with C = 0: function 0.
    EXPECT_EQ(runCpm("'" + dir + "full.com'").exitCode, 0);
    const Result over = runCpm("'" + dir + "over.com'");
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_NE(over.err.find("too large"), std::string::npos) << over.err;
    const Result empty = runCpm("'" + dir + "empty.com'");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("is empty"), std::string::npos) << empty.err;
}

} // namespace
