// A small file read or written whole: nothing half-read is used, nothing half-written is left.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads the regular file at path, at most limit + 1 bytes so that the caller can tell one that is
// too large. Anything else (a FIFO would block until a writer comes, a folder has no bytes) is
// refused unopened. False with error saying why (without the path).
bool readWholeFile(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
                   std::string& error);

// Writes bytes as path in full or not at all: through a temporary file in the same folder that
// takes the name at the end, replacing what was there. False with error saying why.
bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);
