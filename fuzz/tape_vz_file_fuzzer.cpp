// The tape library's VZ file reading and writing on arbitrary files. The input is the file.
//   - It is taken exactly when it holds a header and a body of at most 65535 bytes (what one
//     record's 16-bit addresses can describe); otherwise the error says why.
//   - The record has the header's type and start address, the body as its data and the header's
//     name up to its first 0x00.
//   - Written back with the file's own magic, the record gives the file again, except that name
//     bytes after the first 0x00 are 0; and that file reads as the same record.
#include "format/vz_program_file.h"
#include "tape/vz_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool sameRecord(const tape::TapeRecord& a, const tape::TapeRecord& b) {
    return a.type == b.type && a.name == b.name && a.start == b.start && a.data == b.data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    tape::TapeRecord record;
    record.name = "stale";
    std::string error;
    const bool taken = tape::recordFromVzFile(file, record, error);
    const bool takeable = size >= VZ_HEADER_SIZE && size - VZ_HEADER_SIZE <= 65535;
    if (taken != takeable)
        fail(takeable ? "a readable file was refused" : "a file beyond one record was taken");
    if (!taken) {
        if (error.empty()) fail("a refused file has no reason");
        return 0;
    }

    const VzHeader header = parseVzHeader(data);
    const auto nameEnd = std::find(header.name.begin(), header.name.end(), uint8_t{0});
    const std::string name(header.name.begin(), nameEnd);
    if (record.type != header.type || record.start != header.startAddress || record.name != name ||
        !std::equal(record.data.begin(), record.data.end(), data + VZ_HEADER_SIZE, data + size))
        fail("the record is not the file's");

    std::vector<uint8_t> canonical = file;
    std::fill(canonical.begin() + 4 + static_cast<std::ptrdiff_t>(name.size()),
              canonical.begin() + 4 + VZ_NAME_SIZE, 0);
    if (tape::vzFileFromRecord(record, header.magic) != canonical)
        fail("the record written back is not the file");
    tape::TapeRecord again;
    if (!tape::recordFromVzFile(canonical, again, error) || !sameRecord(again, record))
        fail("the file written back reads as another record");
    return 0;
}
