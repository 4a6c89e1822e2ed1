/*
 * Reads and writes whole files through C streams, reporting each failure as the path and a reason.
 * Reading checks the kind of file before opening it and stops one byte past the limit; writing
 * fills a temporary, closes it, then renames it into place.
 */
#include "machine/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    bytes.clear();
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    // If the status itself fails, as for a missing file, fopen goes ahead and its errno supplies
    // the reason.
    if (!statusError && !std::filesystem::is_regular_file(status)) {
        error = path + ": not a regular file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    char block[65536];
    std::size_t got = 0;
    // With a limit of 100000, a larger file gives 65536 bytes, then 34465, and the loop ends at
    // 100001. This still returns true: the caller compares the size with the limit.
    while (bytes.size() <= limit &&
           (got = std::fread(block, 1, std::min(sizeof block, limit + 1 - bytes.size()), file)) > 0)
        bytes.append(block, got);
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int reason = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": " + std::strerror(reason);
        return false;
    }
    return true;
}

namespace {

// The file's name with ".part" added, its own name cut so that the two fit a file name.
std::string temporaryBeside(const std::string& path) {
    constexpr std::size_t NAME_LIMIT = 255;
    const std::string suffix = ".part";
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    // Only the last part of the path is cut: a name of 252 bytes keeps 250, and the suffix makes
    // 255.
    const std::size_t nameLength = std::min(path.size() - nameStart, NAME_LIMIT - suffix.size());
    return path.substr(0, nameStart + nameLength) + suffix;
}

} // namespace

bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string& error) {
    const std::string temporary = temporaryBeside(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    int reason = errno;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    // The reason from a failed fwrite is kept over that of the close.
    const bool closed = std::fclose(file) == 0;
    if (!closed && written) reason = errno;
    if (!written || !closed) {
        error = path + ": " + std::strerror(reason);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
