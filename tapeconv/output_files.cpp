/*
 * Collects bytes in a fixed buffer per file and writes them out when it is full, on request or at
 * closing. While a file's fd is negative, appending, flushing and closing succeed without doing
 * anything, so a run that creates no files can use the same path. The remaining functions build
 * output names and the opening bytes of the VZ header.
 */
#include "output_files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "format/vz_program_file.h"
#include "terminal.h"

namespace {

// Writes the buffer. What a failing write leaves behind stays at the front of the buffer, so that
// a later attempt continues where the file stopped instead of writing the same bytes again.
bool flush(OutputFile& file) {
    int error = 0;
    std::size_t written = writeSome(file.fd, file.buffer.data(), file.used, error);
    std::copy(file.buffer.begin() + static_cast<std::ptrdiff_t>(written),
              file.buffer.begin() + static_cast<std::ptrdiff_t>(file.used), file.buffer.begin());
    file.used -= written;
    // Bytes left over count as a failure even when part of the buffer was written.
    if (file.used == 0) return true;
    file.error = error;
    return false;
}

} // namespace

bool createOutput(OutputFile& file, const std::string& name) {
    file.name = name;
    file.used = 0;
    file.error = 0;
    struct stat status {};
    // Looked up before open, which would create the name itself. closeOutput needs the answer to
    // decide whether an unfinished file may be removed.
    file.existed = lstat(name.c_str(), &status) == 0;
    file.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file.fd < 0) file.error = errno;
    return file.fd >= 0;
}

bool appendBytes(OutputFile& file, const uint8_t* bytes, std::size_t count) {
    if (file.fd < 0) return true;
    while (count > 0) {
        // A full buffer is written only when another byte has to go in. With 4090 used and 10 to
        // add, 6 fill the buffer, 4096 are written and 4 start the next fill.
        if (file.used == file.buffer.size() && !flush(file)) return false;
        std::size_t part = std::min(count, file.buffer.size() - file.used);
        std::copy_n(bytes, part, file.buffer.data() + file.used);
        file.used += part;
        bytes += part;
        count -= part;
    }
    return true;
}

bool flushOutput(OutputFile& file) {
    return file.fd < 0 || flush(file);
}

bool closeOutput(OutputFile& file) {
    if (file.fd < 0) return true;
    bool ok = flush(file);
    // An error from the flush is kept in preference to one from close.
    if (close(file.fd) != 0 && ok) {
        file.error = errno;
        ok = false;
    }
    file.fd = -1;
    if (!ok && !file.existed) unlink(file.name.c_str());
    return ok;
}

std::string outputNameFor(std::string_view inputPath, std::string_view extension) {
    std::size_t separator = inputPath.find_last_of("/\\:");
    std::size_t restStart = separator == std::string_view::npos ? 0 : separator + 1;
    std::string_view directory = inputPath.substr(0, restStart);
    // The dot is searched only after the separator, so "dir.v2/tape" loses nothing, and
    // "tapes/a.b.wav" with "VZ" becomes "tapes/a.b.VZ".
    std::string_view rest = inputPath.substr(restStart);
    std::size_t dot = rest.rfind('.');
    if (dot != std::string_view::npos) rest = rest.substr(0, dot);
    std::string name(directory);
    name += rest;
    if (extension.empty() || extension.front() != '.') name += '.';
    name += extension;
    return name;
}

std::string cleanedTapeName(std::string_view tapeName) {
    std::string name(tapeName);
    for (char& c : name) {
        if (std::string_view(" .+*\\/:?<>\"").find(c) != std::string_view::npos) c = '_';
    }
    return name.empty() ? "NONAME" : name;
}

std::array<uint8_t, VZ_START_OFFSET> vzHeaderStart(std::string_view tapeName, uint8_t fileType) {
    VzHeader header{};
    header.magic = VZ_MAGIC;
    std::size_t copied = std::min(tapeName.size(), VZ_NAME_SIZE);
    for (std::size_t i = 0; i < copied; ++i)
        header.name[i] = static_cast<uint8_t>(tapeName[i]);
    header.type = fileType;
    std::array<uint8_t, VZ_HEADER_SIZE> full = encodeVzHeader(header);
    // The start address is left off because readAddressFields appends it once the tape has
    // supplied it.
    std::array<uint8_t, VZ_START_OFFSET> start{};
    std::copy_n(full.begin(), start.size(), start.begin());
    return start;
}
