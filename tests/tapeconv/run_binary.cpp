#include "run_binary.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "child_process.h"

RunResult runProgramIn(const char* program, const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildResult child =
        runChild(ChildSetup{.argv = argv, .workingDirectory = directory.string()}, RUN_TIMEOUT_SECONDS);
    return {.exitStatus = child.exitCode == NO_EXIT ? -1 : child.exitCode,
            .console = std::move(child.output),
            .errors = std::move(child.errors)};
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "datasift-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& wanted) {
    char text[128];
    for (std::size_t i = 0; i < got.size() && i < wanted.size(); ++i) {
        if (got[i] != wanted[i]) {
            std::snprintf(text, sizeof text, "first difference at byte %zu: got 0x%02X, wanted 0x%02X", i,
                          got[i], wanted[i]);
            return text;
        }
    }
    if (got.size() == wanted.size()) return {};
    std::snprintf(text, sizeof text, "got %zu bytes, wanted %zu (equal up to the shorter)", got.size(),
                  wanted.size());
    return text;
}
