// The VZ program loader on arbitrary files. The input is the file. Memory and the processor are
// filled with a pattern first, and afterwards:
//   - a file shorter than the header or with a body longer than memory fails, names itself in the
//     error, and changes nothing at all;
//   - any other file loads: its body stands at the start address (wrapping past 0xFFFF), every
//     other byte keeps its pattern, PC points at the start of a machine-code program and stays
//     otherwise. A BASIC program may also set the end-of-BASIC pointer to the end of its body.
#include "format/vz_program_file.h"
#include "machine/vz_machine.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr uint16_t BASIC_END_POINTER = 0x78F9;

VzMachine machine;

int fileFd = -1;
std::string filePath;
std::array<uint8_t, 65536> before;

[[noreturn]] void fail(const char* what, std::size_t address = 0) {
    std::fprintf(stderr, "%s (address 0x%04zX)\n", what, address);
    std::abort();
}

void fillWithPattern() {
    for (std::size_t i = 0; i < sizeof machine.memoryImage; ++i)
        machine.memoryImage[i] = static_cast<uint8_t>(i * 151 + (i >> 8) * 7 + 3);
    machine.cpu = CpuState{0x1111, 0x2222, 0x3333,           0x4444, 0x5555,
                           0x6666, 0x7777, 0x8888,           0x9999, 0xAAAA,
                           0xBBBB, 0xCCCC, IFF_HALT | IFF_1, 0x3F,   T_STATES_PER_FRAME,
                           1234};
    std::memcpy(before.data(), machine.memoryImage, before.size());
}

bool sameCpu(const CpuState& a, const CpuState& b) {
    return a.AF == b.AF && a.BC == b.BC && a.DE == b.DE && a.HL == b.HL && a.IX == b.IX && a.IY == b.IY &&
           a.PC == b.PC && a.SP == b.SP && a.AF2 == b.AF2 && a.BC2 == b.BC2 && a.DE2 == b.DE2 &&
           a.HL2 == b.HL2 && a.IFF == b.IFF && a.I == b.I && a.cyclesPerFrame == b.cyclesPerFrame &&
           a.cycleBudget == b.cycleBudget;
}

// True when the body [start, start + size) modulo 65536 covers address.
bool bodyCovers(uint16_t start, std::size_t size, uint16_t address) {
    return static_cast<uint16_t>(address - start) < size;
}

void checkLoaded(const uint8_t* data, std::size_t size, const CpuState& cpuBefore) {
    const VzHeader header = parseVzHeader(data);
    const uint8_t* body = data + VZ_HEADER_SIZE;
    const std::size_t bodySize = size - VZ_HEADER_SIZE;
    const auto end = static_cast<uint16_t>(header.startAddress + bodySize);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto address = static_cast<uint16_t>(i);
        const auto offset = static_cast<uint16_t>(address - header.startAddress);
        if (offset < bodySize) {
            if (machine.memoryImage[i] != body[offset])
                fail("a body byte is not where the start address puts it", i);
            continue;
        }
        if (machine.memoryImage[i] == before[i]) continue;
        const bool pointer = header.type == TYPE_BASIC &&
                             (address == BASIC_END_POINTER || address == BASIC_END_POINTER + 1) &&
                             !bodyCovers(header.startAddress, bodySize, BASIC_END_POINTER) &&
                             !bodyCovers(header.startAddress, bodySize, BASIC_END_POINTER + 1);
        const uint8_t endByte =
            address == BASIC_END_POINTER ? static_cast<uint8_t>(end) : static_cast<uint8_t>(end >> 8);
        if (!pointer || machine.memoryImage[i] != endByte) fail("a byte outside the body changed", i);
    }
    CpuState expected = cpuBefore;
    if (header.type == TYPE_MACHINE_CODE) {
        expected.PC = header.startAddress;
        expected.IFF &= static_cast<uint8_t>(~IFF_HALT);
    }
    if (!sameCpu(machine.cpu, expected)) fail("the processor is not as the program type leaves it");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fileFd = memfd_create("program.vz", 0);
    if (fileFd < 0) {
        std::perror("memfd_create");
        std::exit(1);
    }
    filePath = "/proc/self/fd/" + std::to_string(fileFd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (ftruncate(fileFd, 0) != 0 || pwrite(fileFd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("writing the program file");
        std::abort();
    }
    fillWithPattern();
    const CpuState cpuBefore = machine.cpu;
    std::string error = "untouched";
    const bool loaded = loadVzFile(machine, filePath, error);
    const bool loadable = size >= VZ_HEADER_SIZE && size - VZ_HEADER_SIZE <= 65536;
    if (loaded != loadable)
        fail(loadable ? "a loadable file was refused" : "a file that cannot load was loaded");
    if (!loaded) {
        if (error.rfind(filePath + ": ", 0) != 0) fail("the error does not start with the file's name");
        if (std::memcmp(machine.memoryImage, before.data(), before.size()) != 0)
            fail("a failed load changed memory");
        if (!sameCpu(machine.cpu, cpuBefore)) fail("a failed load changed the processor");
        return 0;
    }
    checkLoaded(data, size, cpuBefore);
    return 0;
}
