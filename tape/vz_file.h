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

// The VZ file of a record, the name cut to 17 bytes.
std::vector<uint8_t> vzFileFromRecord(const TapeRecord& record,
                                      const std::array<uint8_t, 4>& magic = VZ_MAGIC_ZERO);

} // namespace tape
