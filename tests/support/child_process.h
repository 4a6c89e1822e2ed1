// Starting programs from the tests: the binaries under test, Xvfb, xdotool. Every child has a time
// limit in the runner itself, so that a hung child fails its test instead of the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "scratch_folder.h"

// What a child is started with. A stream left at -1 is /dev/null for stdin and captured for
// stdout and stderr.
struct ChildSetup {
    std::vector<std::string> argv;        // argv[0] is a path
    std::vector<std::string> environment; // added to the current one: "NAME=value"; "NAME=" removes NAME
    std::string workingDirectory;         // empty: the test's own
    int inputFd = -1;
    int outputFd = -1;
    int errorFd = -1;
    std::function<void()> inChild; // runs in the child after the redirections, just before exec
};

// The exit code as the shell shows it (0-255, 128 + N for a child killed by signal N), or
// NO_EXIT when the child did not end in time (it is killed then).
constexpr int NO_EXIT = -1000;

struct ChildResult {
    int exitCode = NO_EXIT;
    std::string output; // stdout, when captured
    std::string errors; // stderr, when captured
};

// Runs the child to its end, for at most timeoutSeconds.
ChildResult runChild(const ChildSetup& setup, int timeoutSeconds = 30);

struct RunningChild {
    pid_t pid = -1;
    std::string outputPath; // captured stdout
    std::string errorPath;  // captured stderr
    // The folder of the captured files; removed when the last copy of the record goes, so that a
    // test that stops a child without collecting it leaves nothing in the temporary directory.
    std::shared_ptr<const std::string> scratch;
};

// Starts a child that runs alongside the test.
RunningChild startChild(const ChildSetup& setup);
// Waits for the child's end for at most timeoutSeconds; the exit code as runChild gives it.
int waitForChild(RunningChild& child, int timeoutSeconds);
// SIGTERM, then SIGKILL; does nothing when it has ended.
void stopChild(RunningChild& child);
// The captured output of a child that has ended, and its scratch files removed.
ChildResult collectChild(RunningChild& child, int exitCode);

// Stops the child when the scope ends, however it ends: an assertion that fails returns from the
// test, and the child (a server, a program run with a large frame limit) must not be left running.
// A child that has ended is left as it is.
struct ChildStopper {
    RunningChild& child;
    ~ChildStopper() { stopChild(child); }
};

// Asks done() every 20 ms until it is true (true) or timeoutSeconds have passed (false): for a
// result of a child (a file, a window's contents) that comes when the child gets to it. The time
// only bounds a child that never gets there.
bool waitUntil(const std::function<bool()>& done, int timeoutSeconds);
// Waits until the file holds at least bytes bytes.
bool waitForFileSize(const std::string& path, std::uintmax_t bytes, int timeoutSeconds);

// True once the process waits inside a write call (a full pipe, a held terminal), false when that
// has not happened within timeoutSeconds or the process is gone. Lets a test act exactly when the
// child is blocked, instead of sleeping and hoping.
bool waitUntilBlockedInWrite(pid_t pid, int timeoutSeconds);

// The forms the host tests use: argv with extra environment and a working directory; stdout and
// stderr of startChild go to one file. When notifyFd >= 0 the write end of a pipe is passed to the
// child as that descriptor number and the read end comes back in notifyRead.
ChildResult runChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnvironment = {},
                     const std::string& workingDirectory = {}, int timeoutSeconds = 30);
RunningChild startChild(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnvironment, const std::string& workingDirectory,
                        int notifyFd = -1, int* notifyRead = nullptr);

// The full path of a program found on PATH, or empty.
std::string findOnPath(const std::string& program);
