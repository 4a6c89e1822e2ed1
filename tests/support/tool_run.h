// Running a program of the project as a user would, in a folder of its own, through the tests'
// child runner with its time limit: a program that hangs is killed and its test fails.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_folder.h"

// Longer than any run of the tests takes even on a loaded machine; a run past it has hung.
constexpr int RUN_TIMEOUT_SECONDS = 60;

struct ToolRun {
    int exitStatus = -1; // exit code (128 + N when killed by signal N), or -1 when it did not end in time
    bool timedOut = false;
    std::string out;    // everything written to stdout
    std::string errors; // everything written to stderr
};

// Runs program with the arguments in directory, stdin from /dev/null, stdout to the file
// stdoutPath when it is not empty (such as /dev/full) and to a pipe otherwise.
ToolRun runTool(const std::string& program, const std::filesystem::path& directory,
                const std::vector<std::string>& arguments, int timeoutSeconds = RUN_TIMEOUT_SECONDS,
                const std::string& stdoutPath = "");
