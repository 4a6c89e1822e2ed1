// The three output files (raw dump, VZ file, program file): their names, creation and appending.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/vz_program_file.h"

struct OutputFile {
    int fd = -1;
    std::string name;
    std::array<uint8_t, 4096> buffer;
    std::size_t used = 0;
    int error = 0;        // errno of the failed create or write, 0 while all is well
    bool existed = false; // the name was taken before createOutput
};

// Creates (or replaces) the file; false with error set when that fails.
bool createOutput(OutputFile& file, const std::string& name);
// Appends bytes; false with error set when a write fails. Does nothing for a file not created.
bool appendBytes(OutputFile& file, const uint8_t* bytes, std::size_t count);
inline bool appendByte(OutputFile& file, uint8_t byte) {
    if (file.fd < 0) return true;
    if (file.used == file.buffer.size()) return appendBytes(file, &byte, 1);
    file.buffer[file.used++] = byte;
    return true;
}
// Writes what is buffered; false with error set when that fails.
bool flushOutput(OutputFile& file);
// Writes what is buffered and closes; false with error set when the last write fails. A file that
// createOutput made and could not finish is removed, since it holds a part with nothing to say
// so; a file that was there before is left. Safe to call twice.
bool closeOutput(OutputFile& file);

// The input path with its last extension replaced: the directory part ends at the last "/", "\"
// or ":"; the name after it is cut before its last "."; extension may come with or without ".".
std::string outputNameFor(std::string_view inputPath, std::string_view extension);

// The tape name made usable as a file name: space . + * \ / : ? < > and " become "_"; an empty
// name becomes "NONAME".
std::string cleanedTapeName(std::string_view tapeName);

// The VZ header up to the start address: magic, the raw tape name cut to 17 bytes, the type.
std::array<uint8_t, VZ_START_OFFSET> vzHeaderStart(std::string_view tapeName, uint8_t fileType);
