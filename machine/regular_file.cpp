/*
 * Checks the path's type before opening it, then gathers blocks until end of file, a read error or
 * one byte past the limit.
 */
#include "machine/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    bytes.clear();
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    // A failed status query falls through, so that fopen supplies the reason.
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
    // With limit 100000 the reads ask for at most 65536, then 34465 bytes.
    while (bytes.size() <= limit &&
           (got = std::fread(block, 1, std::min(sizeof block, limit + 1 - bytes.size()), file)) > 0)
        bytes.append(block, got);
    const bool failed = std::ferror(file) != 0;
    // Saved first, since fclose may change errno.
    const int reason = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": " + std::strerror(reason);
        return false;
    }
    return true;
}
