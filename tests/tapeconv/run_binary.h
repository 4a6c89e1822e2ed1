// Running the datasift binary (or another tool) as a user would: in a directory of its own, stdout to a pipe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Longer than any run of the tests takes even on a loaded machine; a run past it has hung.
constexpr int RUN_TIMEOUT_SECONDS = 60;

struct RunResult {
    int exitStatus = -1; // exit code (128 + N when killed by signal N), or -1 when it did not end in time
    std::string console; // everything written to stdout
    std::string errors;  // everything written to stderr
};

// Runs program with the arguments in directory, stdin from /dev/null, for at most
// RUN_TIMEOUT_SECONDS.
RunResult runProgramIn(const char* program, const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments);
inline RunResult runDatasiftIn(const std::filesystem::path& directory,
                               const std::vector<std::string>& arguments) {
    return runProgramIn(DATASIFT_PATH, directory, arguments);
}

// A fresh directory under the system's temporary directory, removed again by the destructor.
struct ScratchDirectory {
    std::filesystem::path path;
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::filesystem::path& path);

// "first difference at byte N: got 0xAA, wanted 0xBB" (or the sizes), "" when equal.
std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& wanted);
