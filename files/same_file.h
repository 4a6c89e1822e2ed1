// Whether two names reach one file: the same path, or the same device and inode through a hard
// link, a symbolic link or another spelling of the path.
#pragma once

#include <string>
#include <vector>

bool isSameFile(const std::string& first, const std::string& second);

struct NamedFile {
    std::string option; // how the user named it: "--record", "the program file"
    std::string path;
};

// The first output that is one of the inputs or an earlier output, as a message naming both
// ("--record t.wav is the same file as --tape; ..."); empty when every output is a file of its own.
// Empty paths are skipped.
std::string outputClash(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);
