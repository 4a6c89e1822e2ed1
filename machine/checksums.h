// The two checksums of a state file: CRC-32 (the ISO-HDLC one of zip and PNG) over the whole
// file against damage, SHA-256 naming the ROM and character set that were in force.
#pragma once

#include <array>
#include <cstdint>
#include <span>

uint32_t crc32Of(std::span<const uint8_t> bytes);

using Sha256 = std::array<uint8_t, 32>;
Sha256 sha256Of(std::span<const uint8_t> bytes);
