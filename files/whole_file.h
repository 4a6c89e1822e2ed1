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

// Where the finished file may take its name: over whatever has it, or only where nothing has it
// yet (a name taken meanwhile is refused, never overwritten).
enum class WholeFilePlace { REPLACING, ONLY_NEW };

// Writes bytes as path in full or not at all: through a temporary file of a short name of its own
// in the same folder (so that a path of the longest name still has one), which takes the name at
// the end. A replaced file keeps its permissions; a new one is 0644. False with error saying why.
bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error,
                    WholeFilePlace place = WholeFilePlace::REPLACING);
