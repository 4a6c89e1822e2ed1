// A tape record as a VZ program file and back (the file layout is in format/vz_program_file.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/vz_program_file.h"
#include "tape/cassette_format.h"

namespace tape {

// The record a VZ file holds: the name up to its first 0 byte, the type, the start address and the
// body. False with error set when the file cannot hold a header or its body exceeds 65535 bytes.
bool recordFromVzFile(const std::vector<uint8_t>& file, TapeRecord& record, std::string& error);

// What is odd about a VZ file that still loads, one line each, without the file's name: a magic
// other than "VZF0" and "VZFO", a type other than BASIC and machine code, a body that lands in
// the system ROM's 16 KB at 0x0000. Empty for a plain file or one too short for a header.
std::vector<std::string> vzFileWarnings(const uint8_t* file, std::size_t size);

// The VZ file of a record, the name cut to 17 bytes.
std::vector<uint8_t> vzFileFromRecord(const TapeRecord& record,
                                      const std::array<uint8_t, 4>& magic = VZ_MAGIC_ZERO);

} // namespace tape
