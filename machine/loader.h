#pragma once

#include <cstdint>
#include <span>
#include <string>

struct VzMachine;

// Loads a VZ program file into memoryImage at its start address (wrapping past 0xFFFF). For a
// machine-code file it points PC there; for a BASIC file it sets the end-of-BASIC pointer
// (0x78F9-0x78FA) to the end of the body, unless the body covers it. Only a regular file is
// read. On failure nothing at all has changed, and error names the file and the reason.
bool loadVzFile(VzMachine& m, const std::string& path, std::string& error);

// The same for a file's bytes already in memory (a page's upload, a snapshot); name stands for
// the file in the error.
bool loadVzBytes(VzMachine& m, std::span<const uint8_t> file, const std::string& name, std::string& error);
