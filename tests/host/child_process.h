// Starting the pelmo binary, Xvfb and xdotool from the tests, with output captured and a time
// limit, so that a hung child fails its test instead of the whole run.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildResult {
    int exitCode = -1000;  // as the shell shows it (0-255); -1000 when it did not end in time
    std::string output;    // stdout
    std::string errors;    // stderr
};

// Runs argv[0] (a path) with the current environment plus extraEnvironment ("NAME=value";
// "NAME=" removes NAME), in workingDirectory when it is not empty.
ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {},
                     const std::string& workingDirectory = {}, int timeoutSeconds = 30);

struct RunningChild {
    pid_t pid = -1;
    std::string outputPath; // stdout and stderr go here
};

// Starts a child that runs alongside the test. When notifyFd >= 0 the write end of a pipe is
// passed to the child as that descriptor number and the read end comes back in notifyRead.
RunningChild startChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                        const std::string& workingDirectory, int notifyFd = -1, int* notifyRead = nullptr);

// Waits for the child's end for at most timeoutSeconds; the exit code as runChild gives it.
int waitForChild(RunningChild& child, int timeoutSeconds);
void stopChild(RunningChild& child); // SIGTERM, then SIGKILL; does nothing when it has ended

std::string readWholeFile(const std::string& path);
// A fresh directory below the system's temporary directory.
std::string makeScratchDirectory(const std::string& name);
// The full path of a program found on PATH, or empty.
std::string findOnPath(const std::string& program);
