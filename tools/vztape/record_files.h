// Where vztape writes each record, and the writing itself.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

struct OutputPlace {
    std::string directory;
    bool force = false;
    std::set<std::pair<dev_t, ino_t>> recordings; // the recordings of the run, never replaced
    std::set<std::string> taken;                  // files written in this run
};

// The folder every record of a run goes to, shared by the recordings read side by side.
struct OutputFolder {
    std::mutex lock; // over place, the folder's making and each file's name and writing
    OutputPlace place;
    bool ready = false, failed = false;
};

// The tape name as a file name that shows alike everywhere: "/", control characters and bytes from
// 0x80 become "_", a leading dot too; spaces at either end go; at most 64 characters; an empty
// name is NONAME.
std::string safeName(const std::string& tapeName);

// The path for base + ".vz", or base_1.vz, base_2.vz ... when that one was written in this run,
// is the recording, or (without force) exists.
std::string choosePath(OutputPlace& place, const std::string& base);
