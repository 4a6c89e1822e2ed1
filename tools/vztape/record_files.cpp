#include "record_files.h"

#include <sys/stat.h>

std::string safeName(const std::string& tapeName) {
    // Printable ASCII only: the VZ's own characters above 0x7F are no text a file system shows
    // alike, and control characters none at all. No leading dot (hidden, or "." and ".."), no
    // spaces at either end, and short enough for any file system with a suffix and a number.
    constexpr std::size_t LONGEST = 64;
    std::string name;
    for (const char c : tapeName) {
        const unsigned char u = static_cast<unsigned char>(c);
        name += c == '/' || u < 32 || u >= 127 ? '_' : c;
    }
    const std::size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (!name.empty() && name[0] == '.') name[0] = '_';
    if (name.size() > LONGEST) name.resize(LONGEST);
    return name.empty() ? "NONAME" : name;
}

std::string choosePath(OutputPlace& place, const std::string& base) {
    for (int number = 0;; ++number) {
        const std::string file = base + (number ? "_" + std::to_string(number) : "") + ".vz";
        const std::string path = place.directory + "/" + file;
        if (place.taken.count(path)) continue;
        // Any entry counts, a link that leads nowhere as well.
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0) {
            if (place.recordings.count({status.st_dev, status.st_ino})) continue;
            if (!place.force) continue;
        }
        place.taken.insert(path);
        return path;
    }
}
