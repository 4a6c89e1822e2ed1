/*
 * Compares files by identity as well as by name, to find an output that would land on an input or
 * on another output. Inputs are checked before earlier outputs, and the first clash found ends the
 * search.
 */
#include "files/same_file.h"

#include <sys/stat.h>

bool isSameFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    struct stat a {
    }, b{};
    // stat follows symbolic links. Inode numbers are unique only within a device, so both must
    // match. A file that cannot be queried, such as one not yet created, matches only by equal
    // path.
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

std::string outputClash(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& output = outputs[i];
        if (output.path.empty()) continue;
        auto clash = [&](const NamedFile& other, const char* consequence) {
            return other.path.empty() || !isSameFile(output.path, other.path)
                       ? std::string()
                       : output.option + " " + output.path + " is the same file as " + other.option + "; " +
                             consequence;
        };
        for (const NamedFile& input : inputs) {
            if (std::string message = clash(input, "it would be overwritten"); !message.empty())
                return message;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string message = clash(outputs[j], "two outputs cannot share one file");
                !message.empty())
                return message;
        }
    }
    return {};
}
