// The Z80 core on arbitrary memory and registers, a few frames at a time. Besides what the
// sanitizers catch, every frame must end within a bound of host work: a frame of N T-states can
// hold at most N / 4 instructions that cost time (none costs less than 4) and ZERO_COST_STEP_LIMIT
// steps that cost none, and no step makes more than MAX_ACCESSES_PER_STEP memory accesses.
//
// Input: 24 bytes of registers (AF BC DE HL IX IY PC SP AF' BC' DE' HL', low byte first), IFF, I,
// then the memory image, repeated to fill all 64 KB. Port reads return the bytes of the input in
// turn, so IN instructions see arbitrary values too.
#include "core/run.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int FRAMES = 3;
constexpr int32_t FRAME_LENGTH = 71600; // the VZ machine's frame
// The most a single step touches: an interrupt in mode 2 (two pushes, a two-byte vector read) or
// DD CB d op on memory (four fetches, a read and a write) stays below this.
constexpr int64_t MAX_ACCESSES_PER_STEP = 8;
constexpr int64_t FRAME_ACCESS_BOUND = MAX_ACCESSES_PER_STEP * (FRAME_LENGTH / 4 + 2 + ZERO_COST_STEP_LIMIT);

std::array<uint8_t, 65536> memory;
const uint8_t* portBytes = nullptr;
std::size_t portByteCount = 0;
std::size_t nextPortByte = 0;
int64_t accessesThisFrame = 0;

// Called on every memory access, so that a frame without a bound is reported where it happens
// rather than after seconds of work.
void countAccess() {
    if (++accessesThisFrame > FRAME_ACCESS_BOUND) {
        std::fprintf(stderr, "a frame of %d T-states made more than %lld memory accesses\n", FRAME_LENGTH,
                     static_cast<long long>(FRAME_ACCESS_BOUND));
        std::abort();
    }
}

uint16_t word(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Memory that counts every access, ports that read the input's bytes.
struct FuzzBus {
    uint8_t read(uint16_t address) {
        countAccess();
        return memory[address];
    }
    void write(uint16_t address, uint8_t value) {
        countAccess();
        memory[address] = value;
    }
    uint8_t in(uint16_t) {
        if (portByteCount == 0) return 0xFF;
        const uint8_t value = portBytes[nextPortByte];
        nextPortByte = (nextPortByte + 1) % portByteCount;
        return value;
    }
    void out(uint16_t, uint8_t) {}
    void trap(CpuState&) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    constexpr std::size_t REGISTER_BYTES = 26;
    if (size <= REGISTER_BYTES) return -1;
    CpuState cpu{};
    cpu.cyclesPerFrame = FRAME_LENGTH;
    resetCpu(cpu);
    uint16_t* const words[] = {&cpu.AF, &cpu.BC, &cpu.DE,  &cpu.HL,  &cpu.IX,  &cpu.IY,
                               &cpu.PC, &cpu.SP, &cpu.AF2, &cpu.BC2, &cpu.DE2, &cpu.HL2};
    for (std::size_t i = 0; i < std::size(words); ++i)
        *words[i] = word(data + 2 * i);
    cpu.IFF = data[24];
    cpu.I = data[25];

    const uint8_t* image = data + REGISTER_BYTES;
    const std::size_t imageSize = size - REGISTER_BYTES;
    for (std::size_t i = 0; i < memory.size(); ++i)
        memory[i] = image[i % imageSize];
    portBytes = data;
    portByteCount = size;
    nextPortByte = 0;

    FuzzBus bus;
    for (int frame = 0; frame < FRAMES; ++frame) {
        accessesThisFrame = 0;
        runFrame(cpu, bus);
        if (cpu.cycleBudget != cpu.cyclesPerFrame) {
            std::fprintf(stderr, "after a frame the budget is %d, not the frame length %d\n", cpu.cycleBudget,
                         cpu.cyclesPerFrame);
            std::abort();
        }
    }
    return 0;
}
