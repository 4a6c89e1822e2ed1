/*
 * Forks and executes programs for the tests, sends their output to files and polls for their end.
 * runChild does the whole cycle in one call, while startChild hands back a RunningChild for the
 * caller to pass to waitForChild or stopChild. The pid in it is the shared state: waitForChild
 * sets it to -1 once the child is reaped, and later waits and stops then return at once.
 */
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Each setting first removes the entries of its name, so the last one given wins. "DISPLAY=" has a
// name of 7 characters and a length of 8; 8 > 8 fails, so nothing is added back and the variable
// is unset.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
    for (const std::string& setting : extra) {
        std::string name = setting.substr(0, setting.find('='));
        std::erase_if(result, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (setting.size() > name.size() + 1) result.push_back(setting);
    }
    return result;
}

// The pointers borrow the strings' buffers, so the vector must outlive them unchanged; execve
// needs the closing null.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1000;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
            const std::string& workingDirectory, const std::string& outputPath, const std::string& errorPath,
            int notifyFd, int notifyWrite) {
    // Everything that allocates is done before fork: in a multithreaded process the child may make
    // only async-signal-safe calls until execve.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = childEnvironment(extraEnvironment);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // This comes before the opens and execve, so relative paths there are resolved against the new
    // directory.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Sharing one descriptor keeps a single file offset; opening the same file twice would let the
    // two streams overwrite each other.
    int err = errorPath == outputPath ? out : open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (notifyFd >= 0) dup2(notifyWrite, notifyFd);
    execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    _exit(127);
}

} // namespace

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string makeScratchDirectory(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("pelmo-" + name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry leaves just the program name, which is looked up in the current
        // directory.
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                     const std::string& workingDirectory, int timeoutSeconds) {
    std::string scratch = makeScratchDirectory("child");
    RunningChild child;
    child.outputPath = scratch + "/stdout";
    std::string errorPath = scratch + "/stderr";
    child.pid = spawn(argv, extraEnvironment, workingDirectory, child.outputPath, errorPath, -1, -1);
    ChildResult result;
    result.exitCode = waitForChild(child, timeoutSeconds);
    // The child is stopped before its files are read and removed. The result stays -1000 even if
    // it then ends on SIGTERM.
    if (result.exitCode == -1000) stopChild(child);
    result.output = readWholeFile(child.outputPath);
    result.errors = readWholeFile(errorPath);
    std::filesystem::remove_all(scratch);
    return result;
}

RunningChild startChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                        const std::string& workingDirectory, int notifyFd, int* notifyRead) {
    RunningChild child;
    child.outputPath = makeScratchDirectory("log") + "/output";
    int pipeEnds[2] = {-1, -1};
    if (notifyFd >= 0 && pipe(pipeEnds) != 0) return child;
    child.pid = spawn(argv, extraEnvironment, workingDirectory, child.outputPath, child.outputPath, notifyFd,
                      pipeEnds[1]);
    if (notifyFd >= 0) {
        // While the parent holds a write end, the reader gets no end of file after the child
        // exits.
        close(pipeEnds[1]);
        *notifyRead = pipeEnds[0];
    }
    return child;
}

int waitForChild(RunningChild& child, int timeoutSeconds) {
    if (child.pid <= 0) return -1000;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (true) {
        int status = 0;
        pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            // The system may reuse a reaped pid, so a later stopChild must not signal it.
            child.pid = -1;
            return exitCodeOf(status);
        }
        if (done < 0 && errno != EINTR) return -1000;
        // Checked after waitpid, so a child that has already ended is reported even with a timeout
        // of 0.
        if (std::chrono::steady_clock::now() > deadline) return -1000;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void stopChild(RunningChild& child) {
    if (child.pid <= 0) return;
    kill(child.pid, SIGTERM);
    if (waitForChild(child, 3) == -1000 && child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitForChild(child, 3);
    }
}
