// Running a program of the project as a user would, in a directory of its own, through the tests'
// child runner with its time limit: a program that hangs is killed and its test fails.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ToolRun {
    int exitStatus = -1; // exit code, or -1 when the process did not exit normally
    bool timedOut = false;
    std::string out;    // everything written to stdout
    std::string errors; // everything written to stderr
};

// Runs program with the arguments in directory, stdin from /dev/null, stdout to the file
// stdoutPath when it is not empty (such as /dev/full) and to a pipe otherwise.
ToolRun runTool(const std::string& program, const std::filesystem::path& directory,
                const std::vector<std::string>& arguments, int timeoutSeconds = 60,
                const std::string& stdoutPath = "");

// A fresh directory under the system's temporary directory, removed again by the destructor.
struct TemporaryDirectory {
    std::filesystem::path path;
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

std::vector<uint8_t> fileBytes(const std::filesystem::path& path);
void putFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
