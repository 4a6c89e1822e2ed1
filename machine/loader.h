#pragma once

#include <string>

// Loads a VZ program file into memoryImage at its start address (wrapping past 0xFFFF) and, for
// a machine-code file, points PC there. On failure nothing at all has changed, and error names
// the file and the reason.
bool loadVzFile(const std::string& path, std::string& error);
