#include "child_process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Each setting first erases the entries of its name, so a name never appears twice and a later
// setting beats an earlier one. The comparison includes the '=': "PATH=/x" erases "PATH=/bin" but
// leaves "PATHS=1".
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
        result.emplace_back(*entry);
    for (const std::string& setting : extra) {
        std::string name = setting.substr(0, setting.find('='));
        std::erase_if(result,
                      [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        // "HOME=" is 5 characters, no more than the name's 4 plus 1, so it is only erased. A
        // setting without '=' removes its name in the same way.
        if (setting.size() > name.size() + 1) result.push_back(setting);
    }
    return result;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until exec has used them. The closing null is how exec finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// An exit by SIGKILL (9), for instance, becomes 128 + 9 = 137.
int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return NO_EXIT;
}

// Where a child's stdin, stdout and stderr go when its setup gives no descriptor for them.
struct DefaultStream {
    std::string path;
    int flags;
};

// The child's end of one stream: the given descriptor, or its default file opened.
int streamFor(int given, const DefaultStream& stream) {
    if (given >= 0) return given;
    return open(stream.path.c_str(), stream.flags, 0644);
}

// The deleter removes the folder with the last owner. It takes an error code so that a failed
// removal does not throw, and skips an empty path.
std::shared_ptr<const std::string> ownedScratch(const std::string& name) {
    return {new std::string(makeScratchDirectory(name)), [](const std::string* folder) {
                std::error_code ignored;
                if (!folder->empty()) std::filesystem::remove_all(*folder, ignored);
                delete folder;
            }};
}

// Indexed by descriptor number: 0, 1, 2. The record's output paths must be set before this is
// called.
std::array<DefaultStream, 3> defaultStreams(const RunningChild& child) {
    constexpr int WRITTEN = O_WRONLY | O_CREAT | O_TRUNC;
    return {{{"/dev/null", O_RDONLY}, {child.outputPath, WRITTEN}, {child.errorPath, WRITTEN}}};
}

// A child without code of the test's own to run before exec is spawned: posix_spawn does not copy
// the test's address space as fork does, which under AddressSanitizer, with its shadow memory, costs
// more than the run of many a child. The streams are set as the forked child sets them below; a
// stream given as 0, 1 or 2 is left to that child. False when the spawn failed (a missing program or
// working directory), so that the forked child reports it with its exit code.
bool spawnChild(const ChildSetup& setup, const std::array<DefaultStream, 3>& streams, RunningChild& child,
                char* const* argv, char* const* envp) {
    // The file actions below run in order without making copies first. With stdout given as 2 and
    // stderr as 1, setting 1 would overwrite the descriptor that 2 still needs.
    const int given[3] = {setup.inputFd, setup.outputFd, setup.errorFd};
    for (int fd : given)
        if (fd >= 0 && fd <= STDERR_FILENO) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Comes first, so that a relative program path is looked up from the new directory, as in the
    // forked child.
    if (!setup.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setup.workingDirectory.c_str());
    for (int fd = 0; fd < 3; ++fd) {
        if (given[fd] >= 0)
            posix_spawn_file_actions_adddup2(&actions, given[fd], fd);
        else
            posix_spawn_file_actions_addopen(&actions, fd, streams[fd].path.c_str(), streams[fd].flags, 0644);
    }
    // Closing waits until all three streams are set, since one descriptor may serve several. With
    // stdout and stderr both given as 7, only the first of them closes it.
    for (int fd = 0; fd < 3; ++fd) {
        const bool first = std::find(given, given + fd, given[fd]) == given + fd;
        if (given[fd] >= 0 && first) posix_spawn_file_actions_addclose(&actions, given[fd]);
    }
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    child.pid = pid;
    return true;
}

} // namespace

RunningChild startChild(const ChildSetup& setup) {
    RunningChild child;
    child.scratch = ownedScratch("child");
    child.outputPath = *child.scratch + "/stdout";
    child.errorPath = *child.scratch + "/stderr";
    // These strings must outlive the pointer lists made from them below.
    std::vector<std::string> arguments = setup.argv;
    std::vector<std::string> environment = childEnvironment(setup.environment);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);
    const std::array<DefaultStream, 3> streams = defaultStreams(child);
    if (!setup.inChild &&
        spawnChild(setup, streams, child, argumentPointers.data(), environmentPointers.data()))
        return child;
    // A failed fork leaves pid at -1, for which waitForChild returns NO_EXIT at once.
    child.pid = fork();
    if (child.pid != 0) return child;
    // _exit skips the exit handlers and buffered output inherited from the test process. 126 means
    // the directory or a stream failed, 127 below that exec did.
    if (!setup.workingDirectory.empty() && chdir(setup.workingDirectory.c_str()) != 0) _exit(126);
    int in = streamFor(setup.inputFd, streams[0]);
    int out = streamFor(setup.outputFd, streams[1]);
    int err = streamFor(setup.errorFd, streams[2]);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    // dup2 of a descriptor onto itself leaves it open across exec; copies are made first so that
    // a stream given as 0, 1 or 2 survives the others being set.
    int copies[3] = {dup(in), dup(out), dup(err)};
    for (int fd = 0; fd < 3; ++fd)
        dup2(copies[fd], fd);
    for (int extra : {in, out, err, copies[0], copies[1], copies[2]}) {
        if (extra > STDERR_FILENO) close(extra);
    }
    // Runs after the closing loop, which could otherwise close a descriptor set up here.
    if (setup.inChild) setup.inChild();
    execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    _exit(127);
}

// A timeout leaves the child running and its pid in place, which is how callers know there is
// still something to kill.
int waitForChild(RunningChild& child, int timeoutSeconds) {
    if (child.pid <= 0) return NO_EXIT;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            // The system may reuse the number of a reaped process, so a later kill must not see
            // it.
            child.pid = -1;
            return exitCodeOf(status);
        }
        if (done < 0 && errno != EINTR) return NO_EXIT;
        if (std::chrono::steady_clock::now() > deadline) return NO_EXIT;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void stopChild(RunningChild& child) {
    if (child.pid <= 0) return;
    kill(child.pid, SIGTERM);
    // A positive pid means the child was not reaped. The second wait reaps it after SIGKILL.
    if (waitForChild(child, 3) == NO_EXIT && child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitForChild(child, 3);
    }
}

ChildResult collectChild(RunningChild& child, int exitCode) {
    ChildResult result;
    result.exitCode = exitCode;
    // Both files are read before the reset, which may delete their folder.
    result.output = readWholeFile(child.outputPath);
    result.errors = readWholeFile(child.errorPath);
    child.scratch.reset();
    return result;
}

ChildResult runChild(const ChildSetup& setup, int timeoutSeconds) {
    RunningChild child = startChild(setup);
    int exitCode = waitForChild(child, timeoutSeconds);
    // exitCode stays NO_EXIT after the kill, so the result shows a timeout instead of 137.
    if (exitCode == NO_EXIT && child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitForChild(child, 3);
    }
    return collectChild(child, exitCode);
}

bool waitUntil(const std::function<bool()>& done, int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool waitForFileSize(const std::string& path, std::uintmax_t bytes, int timeoutSeconds) {
    return waitUntil(
        [&] {
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(path, error);
            return !error && size >= bytes;
        },
        timeoutSeconds);
}

bool waitUntilBlockedInWrite(pid_t pid, int timeoutSeconds) {
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    // The first field of this Linux file is the number of the system call the process waits in.
    // The trailing space stops 1 from matching 12.
    const std::string blocked = std::to_string(SYS_write) + " ";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Opened afresh each round to get the current state.
        std::ifstream file(path);
        if (!file) return false;
        std::string line;
        std::getline(file, line);
        if (line.compare(0, blocked.size(), blocked) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                     const std::string& workingDirectory, int timeoutSeconds) {
    return runChild(
        ChildSetup{.argv = argv, .environment = extraEnvironment, .workingDirectory = workingDirectory},
        timeoutSeconds);
}

RunningChild startChild(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnvironment, const std::string& workingDirectory,
                        int notifyFd, int* notifyRead) {
    int pipeEnds[2] = {-1, -1};
    if (notifyFd >= 0 && pipe(pipeEnds) != 0) return {};
    std::shared_ptr<const std::string> logFolder = ownedScratch("log");
    std::string log = *logFolder + "/output";
    int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ChildSetup setup{.argv = argv,
                     .environment = extraEnvironment,
                     .workingDirectory = workingDirectory,
                     .outputFd = logFd,
                     .errorFd = logFd};
    // Setting inChild forces the fork path. Capturing by reference works because the child runs it
    // before this function returns.
    if (notifyFd >= 0) setup.inChild = [&] { dup2(pipeEnds[1], notifyFd); };
    RunningChild child = startChild(setup);
    close(logFd);
    // Replaces the folder the inner call made, which is removed here. Both paths name one log, so
    // collectChild returns the same text as output and errors.
    child.scratch = logFolder;
    child.outputPath = log;
    child.errorPath = log;
    if (notifyFd >= 0) {
        // With the test's own write end closed, a reader can reach end of file once the child's
        // side is closed.
        close(pipeEnds[1]);
        *notifyRead = pipeEnds[0];
    }
    return child;
}

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // The first match in PATH order wins. An empty entry leaves the bare name, which is looked
        // up in the current directory.
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}
