// Finding and opening the recording, and telling whether a path names the same file.
#pragma once

#include <string>

// The regular file (after following links) that name refers to. When nothing of that name exists,
// a single case-insensitive match in its directory is taken, as DOS would find it. Wildcard
// characters are ordinary characters here. Returns "" when there is no such file.
std::string findInputFile(const std::string& name);

// True when path exists and is the same file (device and inode) as the open descriptor fd.
bool isSameFile(const std::string& path, int fd);
