// The VZ program file: a 24-byte header and the program body. All numbers are little-endian.
//
//   offset  0  4 bytes  magic "VZFO" or "VZF0" (never checked on reading, archives hold many variants)
//   offset  4 17 bytes  tape name, raw bytes, 0-padded; a 17-byte name has no terminator
//   offset 21  1 byte   type: 0xF0 BASIC, 0xF1 machine code, anything else a data record
//   offset 22  2 bytes  start address of the first body byte
//   offset 24  ...      body, to the end of the file (no length field, no checksum)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "format/record_type.h"

constexpr std::array<uint8_t, 4> VZ_MAGIC = {'V', 'Z', 'F', 'O'}; // letter O; datasift writes it
// With a digit zero, as most VZ files in circulation carry; the tape tools write it.
constexpr std::array<uint8_t, 4> VZ_MAGIC_ZERO = {'V', 'Z', 'F', '0'};
constexpr std::size_t VZ_HEADER_SIZE = 24;
constexpr std::size_t VZ_NAME_OFFSET = 4;
constexpr std::size_t VZ_TYPE_OFFSET = VZ_NAME_OFFSET + VZ_NAME_SIZE;
constexpr std::size_t VZ_START_OFFSET = VZ_TYPE_OFFSET + 1;
static_assert(VZ_START_OFFSET + 2 == VZ_HEADER_SIZE);

struct VzHeader {
    std::array<uint8_t, 4> magic;
    std::array<uint8_t, VZ_NAME_SIZE> name;
    uint8_t type;
    uint16_t startAddress;
};

constexpr VzHeader parseVzHeader(const uint8_t* bytes) {
    VzHeader header{};
    for (std::size_t i = 0; i < header.magic.size(); ++i)
        header.magic[i] = bytes[i];
    for (std::size_t i = 0; i < VZ_NAME_SIZE; ++i)
        header.name[i] = bytes[VZ_NAME_OFFSET + i];
    header.type = bytes[VZ_TYPE_OFFSET];
    header.startAddress = static_cast<uint16_t>(bytes[VZ_START_OFFSET] | bytes[VZ_START_OFFSET + 1] << 8);
    return header;
}

constexpr std::array<uint8_t, VZ_HEADER_SIZE> encodeVzHeader(const VzHeader& header) {
    std::array<uint8_t, VZ_HEADER_SIZE> bytes{};
    for (std::size_t i = 0; i < header.magic.size(); ++i)
        bytes[i] = header.magic[i];
    for (std::size_t i = 0; i < VZ_NAME_SIZE; ++i)
        bytes[VZ_NAME_OFFSET + i] = header.name[i];
    bytes[VZ_TYPE_OFFSET] = header.type;
    bytes[VZ_START_OFFSET] = static_cast<uint8_t>(header.startAddress & 0xFF);
    bytes[VZ_START_OFFSET + 1] = static_cast<uint8_t>(header.startAddress >> 8);
    return bytes;
}
