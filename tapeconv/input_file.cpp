/*
 * Turns a typed name into the path of one regular file, and tells whether a path leads to a file
 * that is already open. An exact match is tried first, and the directory is read only when stat
 * fails for the name.
 */
#include "input_file.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Only the letters A to Z are folded, whatever the locale; other bytes must be equal.
bool equalIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both must end together, so "tape" does not match "tape.wav".
    return i == a.size() && b[i] == '\0';
}

} // namespace

std::string findInputFile(const std::string& name) {
    struct stat info {};
    // A directory or device of that exact name ends the search here, without a look at other
    // spellings.
    if (stat(name.c_str(), &info) == 0) return S_ISREG(info.st_mode) ? name : std::string();

    std::size_t slash = name.rfind('/');
    std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (leaf.empty()) return {};
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (!listing) return {};
    std::string match;
    int matches = 0;
    while (dirent* entry = readdir(listing)) {
        if (!equalIgnoringCase(leaf, entry->d_name)) continue;
        std::string candidate = directory + entry->d_name;
        // Tested before counting, so a directory with a matching name does not make the result
        // ambiguous. Two files such as "Tape.pcm" and "TAPE.PCM" do, and then neither is chosen.
        if (!isRegularFile(candidate)) continue;
        match = candidate;
        ++matches;
    }
    closedir(listing);
    return matches == 1 ? match : std::string();
}

bool isSameFile(const std::string& path, int fd) {
    struct stat named {
    }, open{};
    if (stat(path.c_str(), &named) != 0 || fstat(fd, &open) != 0) return false;
    // Inode numbers are unique only within one device, so both must agree.
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
