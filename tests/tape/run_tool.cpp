/*
 * Runs a program through runChild and turns the result into a ToolRun, and gives tests a scratch
 * directory and whole-file reads and writes. A file that cannot be opened reads as an empty
 * vector.
 */
#include "run_tool.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "child_process.h"

ToolRun runTool(const std::string& program, const std::filesystem::path& directory,
                const std::vector<std::string>& arguments, int timeoutSeconds,
                const std::string& stdoutPath) {
    ChildSetup setup;
    setup.argv.push_back(program);
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.workingDirectory = directory.string();
    // There is no O_CREAT, so the file must already exist, as /dev/full does.
    if (!stdoutPath.empty()) setup.outputFd = open(stdoutPath.c_str(), O_WRONLY);
    const ChildResult child = runChild(setup, timeoutSeconds);
    if (setup.outputFd >= 0) close(setup.outputFd);
    ToolRun run;
    run.timedOut = child.exitCode == NO_EXIT;
    // Codes from 128 up count as no normal exit, like negative ones: 127 stays 127, 139 becomes
    // -1.
    run.exitStatus = child.exitCode >= 0 && child.exitCode < 128 ? child.exitCode : -1;
    run.out = child.output;
    run.errors = child.errors;
    return run;
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-tape-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside pattern itself; on failure path stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void putFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
