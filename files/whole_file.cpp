/*
 * Reads and writes whole files through POSIX descriptors, reporting failure as false plus a text
 * in error. The reader checks the type on the open descriptor, then collects chunks until the end
 * or just past the limit. The writer fills a temporary file beside the target and gives it the
 * target's name only after every byte is written and the close succeeds.
 */
#include "files/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool readWholeFile(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
                   std::string& error) {
    bytes.clear();
    // With O_NONBLOCK, opening a FIFO that has no writer returns at once, so the type check below
    // can refuse it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        error = std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? "is a directory" : "is not a regular file";
        close(fd);
        return false;
    }
    unsigned char chunk[65536];
    // Stops once past limit: with limit 100000, two full chunks give 131072 bytes, later cut to
    // 100001.
    while (bytes.size() <= limit) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fd);
    if (bytes.size() > limit + 1) bytes.resize(limit + 1);
    return true;
}

bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error,
                    WholeFilePlace place) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    const std::size_t slash = path.rfind('/');
    // "a/b.vz" gives "a/.partial-XXXXXX"; staying in one folder matters because rename and link
    // cannot cross file systems.
    std::string temporary = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + ".partial-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    // Saved now because close may overwrite errno.
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (done != bytes.size() || !closed) {
        error = std::strerror(done != bytes.size() ? writeError : errno);
        unlink(temporary.c_str());
        return false;
    }
    // mkstemp creates the file with owner-only access, so the mode is set before the name appears.
    fchmodat(AT_FDCWD, temporary.c_str(), exists ? (status.st_mode & 07777) : 0644, 0);
    // rename replaces; link refuses a name that exists meanwhile.
    const bool placed = place == WholeFilePlace::REPLACING ? std::rename(temporary.c_str(), path.c_str()) == 0
                                                           : link(temporary.c_str(), path.c_str()) == 0;
    if (!placed) error = std::strerror(errno);
    // After link this drops the extra name; after rename there is nothing left to remove.
    unlink(temporary.c_str());
    return placed;
}
