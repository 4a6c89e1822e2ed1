/*
 * Finds a data file by building an ordered list of candidate paths from environment variables and
 * taking the first that exists. The environment comes in as a function, so the search can run on
 * made-up variables as well as on the process's own.
 */
#include "host/data_files.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

constexpr const char* DEFAULT_DATA_DIRS = "/usr/local/share:/usr/share";

bool usableFolder(std::string_view folder) {
    return !folder.empty() && std::filesystem::path(folder).is_absolute();
}

std::string inPelmoFolder(std::string_view dataFolder, const std::string& name) {
    return (std::filesystem::path(dataFolder) / "pelmo" / name).string();
}

// Makes an unset variable and an empty one look the same to the callers, and keeps a null pointer
// out of std::string's constructor.
std::string nonEmpty(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::string userDataFolder(const EnvironmentLookup& environment) {
    const std::string userData = nonEmpty(environment("XDG_DATA_HOME"));
    if (usableFolder(userData)) return userData;
    const std::string home = nonEmpty(environment("HOME"));
    return usableFolder(home) ? (std::filesystem::path(home) / ".local" / "share").string() : std::string();
}

std::vector<std::string> dataFileCandidates(const std::string& name, const EnvironmentLookup& environment) {
    std::vector<std::string> candidates = {name};

    const std::string userData = userDataFolder(environment);
    if (!userData.empty()) candidates.push_back(inPelmoFolder(userData, name));

    std::string systemData = nonEmpty(environment("XDG_DATA_DIRS"));
    if (systemData.empty()) systemData = DEFAULT_DATA_DIRS;
    // The views point into systemData, which must stay unchanged during the loop. "/a::b:/c"
    // yields /a and /c: the empty and the relative entry are skipped.
    std::string_view rest = systemData;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (usableFolder(folder)) candidates.push_back(inPelmoFolder(folder, name));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return candidates;
}

std::string findDataFile(const std::string& name, const EnvironmentLookup& environment) {
    for (const std::string& candidate : dataFileCandidates(name, environment)) {
        std::error_code error;
        // The error_code overload does not throw; a path that cannot be examined counts as missing
        // and the search goes on.
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    return name;
}

const char* processEnvironment(const char* variable) {
    return std::getenv(variable);
}
