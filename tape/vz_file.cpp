/*
 * Moves programs between the bytes of a VZ file and a tape record, and describes oddities in a
 * file that can still be read. Both directions go through VzHeader, with the body taking up
 * everything from VZ_HEADER_SIZE on. The functions share no state, so the warnings can be asked
 * for with or without a conversion.
 */
#include "tape/vz_file.h"

#include <algorithm>
#include <cstdio>

namespace tape {

bool recordFromVzFile(const std::vector<uint8_t>& file, TapeRecord& record, std::string& error) {
    if (file.size() < VZ_HEADER_SIZE) {
        error = "shorter than the " + std::to_string(VZ_HEADER_SIZE) + "-byte VZ header";
        return false;
    }
    // The length check above keeps this unsigned subtraction from wrapping. Both checks come
    // before the first assignment to record, so a refused file leaves it unchanged.
    if (file.size() - VZ_HEADER_SIZE > 65535) {
        error = "the program body is longer than 65535 bytes";
        return false;
    }
    const VzHeader header = parseVzHeader(file.data());
    record.type = header.type;
    record.name.clear();
    // A name that fills the whole field has no 0 byte, so the loop is bounded by the field itself.
    for (uint8_t c : header.name) {
        if (c == 0) break;
        record.name.push_back(static_cast<char>(c));
    }
    record.start = header.startAddress;
    record.data.assign(file.begin() + VZ_HEADER_SIZE, file.end());
    return true;
}

std::vector<std::string> vzFileWarnings(const uint8_t* file, std::size_t size) {
    std::vector<std::string> warnings;
    if (size < VZ_HEADER_SIZE) return warnings;
    const VzHeader header = parseVzHeader(file);
    char line[160];
    if (header.magic != VZ_MAGIC && header.magic != VZ_MAGIC_ZERO) {
        std::snprintf(line, sizeof line,
                      "the magic is %02X %02X %02X %02X, not \"VZF0\" or \"VZFO\"; read all the same",
                      header.magic[0], header.magic[1], header.magic[2], header.magic[3]);
        warnings.push_back(line);
    }
    if (header.type != TYPE_BASIC && header.type != TYPE_MACHINE_CODE) {
        std::snprintf(
            line, sizeof line,
            "the type 0x%02X is neither BASIC (0xF0) nor machine code (0xF1); the body is data only",
            header.type);
        warnings.push_back(line);
    }
    // The body wraps past 0xFFFF to 0x0000, so a long one reaches the ROM from above too.
    constexpr std::size_t ROM_END = 0x4000;
    const std::size_t bodySize = size - VZ_HEADER_SIZE;
    const std::size_t start = header.startAddress;
    // A body ending exactly at 0xFFFF gives a sum of 0x10000 and passes. With start 0xF000 and
    // 0x1800 bytes the sum is 0x10800, and the mask below turns the last address 0x107FF into
    // 0x07FF. The test for an empty body also keeps the "- 1" from going below zero at start 0.
    if (bodySize > 0 && (start < ROM_END || start + bodySize > 0x10000)) {
        std::snprintf(line, sizeof line,
                      "the body at 0x%04zX-0x%04zX lands in the system ROM at 0x0000-0x3FFF", start,
                      (start + bodySize - 1) & 0xFFFF);
        warnings.push_back(line);
    }
    return warnings;
}

std::vector<uint8_t> vzFileFromRecord(const TapeRecord& record, const std::array<uint8_t, 4>& magic) {
    // The braces zero the header, so a short name is followed by 0 bytes, which is where
    // recordFromVzFile stops.
    VzHeader header{};
    header.magic = magic;
    for (std::size_t i = 0; i < VZ_NAME_SIZE && i < record.name.size(); ++i)
        header.name[i] = static_cast<uint8_t>(record.name[i]);
    header.type = record.type;
    header.startAddress = record.start;
    const auto head = encodeVzHeader(header);
    std::vector<uint8_t> file(VZ_HEADER_SIZE + record.data.size());
    std::copy(head.begin(), head.end(), file.begin());
    for (std::size_t i = 0; i < record.data.size(); ++i)
        file[VZ_HEADER_SIZE + i] = record.data[i];
    return file;
}

} // namespace tape
