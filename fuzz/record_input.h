// A tape record made from fuzzer input, for the targets that record one and read it back.
#pragma once

#include "tape/cassette_format.h"

#include <cstddef>
#include <cstdint>

// The bytes are the type, the name's length (modulo 18), the name (a 0x00 in it, which would end
// it on tape, becomes a space), the start address, low byte first, and the data, of which at most
// longestData bytes are kept. Missing bytes count as 0.
tape::TapeRecord recordFromInput(const uint8_t* bytes, std::size_t size, std::size_t longestData);
