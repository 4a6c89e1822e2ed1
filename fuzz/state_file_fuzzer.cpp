// The state file reader on any bytes. Every input is either refused, with a reason and the record
// it was to fill untouched, or read; a read one writes back to exactly the input's bytes, and put
// into a machine it reads as that machine would (255 wherever its memory size fits no RAM), saves
// back to the same bytes again, and runs a frame. The same input with its CRC-32 made right is
// tried as well, so that the checks behind the CRC see more than damaged files.
#include "machine/address_space.h"
#include "machine/checksums.h"
#include "machine/machine_state.h"
#include "machine/memory_size.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

VzMachine machine;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void tryInput(std::span<const uint8_t> bytes) {
    auto state = std::make_unique<MachineState>();
    state->romName = "untouched";
    state->registers.frameNumber = 77;
    std::string error;
    if (!readStateBytes(bytes, *state, error)) {
        if (error.empty()) fail("a refused file has no reason");
        if (state->romName != "untouched" || state->registers.frameNumber != 77)
            fail("a refused file changed the record");
        return;
    }
    const std::vector<uint8_t> input(bytes.begin(), bytes.end());
    if (writeStateBytes(*state) != input) fail("a file that read does not write back as itself");
    restoreMachineState(machine, *state);
    runningMachine = &machine;
    const uint32_t ramEnd = memorySizeInfo(machine.hardware.memory).ramEnd;
    for (uint32_t address = ramEnd; address < 0x10000; ++address)
        if (readMemory(static_cast<uint16_t>(address)) != 0xFF)
            fail("memory with no RAM fitted reads a byte");
    // Saved with the state's own names and image checksums, which the machine's images need not
    // match, and its session part, which is the session's to read.
    auto again = std::make_unique<MachineState>(
        saveMachineState(machine, state->romName, state->fontName, state->tape));
    again->romSha = state->romSha;
    again->fontSha = state->fontSha;
    again->sessionPart = state->sessionPart;
    if (writeStateBytes(*again) != input) fail("a restored state does not save back as itself");
    runMachineFrame(machine, false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MachineFiles files;
    files.romPath = "/nonexistent/vzrom.v20";
    files.fontPath = "/nonexistent/vz200.fnt";
    powerOnMachine(machine, files);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> input(data, size);
    tryInput(input);
    // The end section is the last 12 bytes: "END ", its length 4, the CRC-32 of all before it.
    if (size < 12 || std::memcmp(data + size - 12, "END ", 4) != 0) return 0;
    std::vector<uint8_t> mended(data, data + size);
    const uint32_t crc = crc32Of(input.first(size - 12));
    for (int i = 0; i < 4; ++i)
        mended[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    tryInput(mended);
    return 0;
}
