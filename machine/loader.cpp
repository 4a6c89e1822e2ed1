#include "machine/loader.h"

#include "format/basic_program.h"
#include "format/vz_program_file.h"
#include "machine/vz_machine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MAX_BODY = 65536;

// The whole file is read first, in one block, so that nothing changes unless all of it could be
// read and it fits; one byte more than the largest file tells a body that is too long.
constexpr std::size_t READ_LIMIT = VZ_HEADER_SIZE + MAX_BODY + 1;

bool fail(std::string& error, const std::string& path, const std::string& reason) {
    error = path + ": " + reason;
    return false;
}

// A BASIC program lists from its body alone, but RUN would store its variables from the old end
// pointer on, over its own text; the ROM's tape loader sets the pointer, and so does this one.
// A body that covers either byte of the pointer brings its own value, and no loaded byte is
// overwritten.
void setBasicEnd(VzMachine& m, uint16_t start, std::size_t bodySize) {
    for (uint16_t address : {BASIC_END_POINTER, static_cast<uint16_t>(BASIC_END_POINTER + 1)}) {
        if (static_cast<uint16_t>(address - start) < bodySize) return;
    }
    const auto end = static_cast<uint16_t>(start + bodySize);
    m.memoryImage[BASIC_END_POINTER] = static_cast<uint8_t>(end & 0xFF);
    m.memoryImage[BASIC_END_POINTER + 1] = static_cast<uint8_t>(end >> 8);
}

} // namespace

bool readVzFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    // A FIFO or a device would block the open or never end; only a regular file is a program
    // file (a folder fails the read below with its own reason).
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    if (!statusError && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status))
        return fail(error, path, "not a regular file");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(error, path, std::strerror(errno));
    bytes.assign(READ_LIMIT, 0);
    const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    const int reason = errno;
    std::fclose(file);
    if (failed) return fail(error, path, std::strerror(reason));
    bytes.resize(size);
    return true;
}

bool loadVzFile(VzMachine& m, const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    return readVzFile(path, bytes, error) && loadVzBytes(m, bytes, path, error);
}

bool loadVzBytes(VzMachine& m, std::span<const uint8_t> file, const std::string& name, std::string& error) {
    const std::size_t size = file.size();
    if (size < VZ_HEADER_SIZE)
        return fail(error, name,
                    "only " + std::to_string(size) + " bytes, shorter than the " +
                        std::to_string(VZ_HEADER_SIZE) + "-byte VZ header");
    if (size - VZ_HEADER_SIZE > MAX_BODY)
        return fail(error, name, "program body longer than the 65536 bytes of memory");

    const VzHeader header = parseVzHeader(file.data());
    const uint8_t* body = file.data() + VZ_HEADER_SIZE;
    const std::size_t bodySize = size - VZ_HEADER_SIZE;
    if (std::string reason; !programFits(m.hardware.memory, header.startAddress, bodySize, reason))
        return fail(error, name, reason);

    // Straight into memory, past the ROM protection and the latch, wrapping after 0xFFFF.
    const std::size_t untilWrap = std::min(bodySize, sizeof m.memoryImage - header.startAddress);
    std::memcpy(m.memoryImage + header.startAddress, body, untilWrap);
    std::memcpy(m.memoryImage, body + untilWrap, bodySize - untilWrap);

    if (header.type == TYPE_MACHINE_CODE) {
        m.cpu.PC = header.startAddress;
        // A halted processor would otherwise step PC past the program's first byte when it
        // accepts its next interrupt, as it does to leave a HALT.
        m.cpu.IFF &= static_cast<uint8_t>(~IFF_HALT);
    }
    if (header.type == TYPE_BASIC) setBasicEnd(m, header.startAddress, bodySize);
    error.clear();
    return true;
}
