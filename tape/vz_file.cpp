#include "tape/vz_file.h"

#include <algorithm>

namespace tape {

bool recordFromVzFile(const std::vector<uint8_t>& file, TapeRecord& record, std::string& error) {
    if (file.size() < VZ_HEADER_SIZE) {
        error = "shorter than the " + std::to_string(VZ_HEADER_SIZE) + "-byte VZ header";
        return false;
    }
    if (file.size() - VZ_HEADER_SIZE > 65535) {
        error = "the program body is longer than 65535 bytes";
        return false;
    }
    const VzHeader header = parseVzHeader(file.data());
    record.type = header.type;
    record.name.clear();
    for (uint8_t c : header.name) {
        if (c == 0) break;
        record.name.push_back(static_cast<char>(c));
    }
    record.start = header.startAddress;
    record.data.assign(file.begin() + VZ_HEADER_SIZE, file.end());
    return true;
}

std::vector<uint8_t> vzFileFromRecord(const TapeRecord& record, const std::array<uint8_t, 4>& magic) {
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
