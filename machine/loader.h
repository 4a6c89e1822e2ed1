#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct VzMachine;

// Loads a VZ program file into memoryImage at its start address (wrapping past 0xFFFF). For a
// machine-code file it points PC there; for a BASIC file it sets the end-of-BASIC pointer
// (0x78F9-0x78FA) to the end of the body, unless the body covers it. Only a regular file is
// read. A machine with less RAM than all of it (memory_size.h) refuses a program that would land
// outside the fitted RAM. On failure nothing at all has changed, and error names the file and
// the reason.
bool loadVzFile(VzMachine& m, const std::string& path, std::string& error);
// The file part of loadVzFile: the whole file's bytes (one more than any program file holds, for
// one that is too long); false with error naming the file and the reason.
bool readVzFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The same for a file's bytes already in memory (a page's upload, a snapshot); name stands for
// the file in the error.
bool loadVzBytes(VzMachine& m, std::span<const uint8_t> file, const std::string& name, std::string& error);
