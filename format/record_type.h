// What the VZ program file and the cassette record share: the type byte and the name's length.
#pragma once

#include <cstddef>
#include <cstdint>

// The type byte: 0xF0 BASIC, 0xF1 machine code, anything else a data record.
constexpr uint8_t TYPE_BASIC = 0xF0;
constexpr uint8_t TYPE_MACHINE_CODE = 0xF1;
// The type the open BASIC's PRINT# gives a data record; which byte the VZ ROM writes is not known.
constexpr uint8_t TYPE_DATA = 0xF2;

// Characters the VZ keeps of a name, on tape and in a file's header.
constexpr std::size_t VZ_NAME_SIZE = 17;
