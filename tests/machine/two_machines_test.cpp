// Two machines in one process: each record keeps its own processor, memory, latch, picture and
// host, so two programs run side by side, frame by frame in turn, give each the frames, speaker
// and cassette output it gives when it runs alone.
#include "machine_fixture.h"

#include "format/vz_program_file.h"
#include "machine/vz_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// DI / LD HL,7000h / loop: INC (HL) / LD A,(HL) / AND 21h / LD (6800h),A / LD A,(68FEh) /
// LD (7100h),A / INC HL / LD A,H / CP 71h / JR NZ,loop / LD HL,7000h / JR loop: counts up the top
// of the text screen, the speaker following the counts, and shows keyboard row 0 below.
const std::vector<uint8_t> COUNTING_TEXT = {0xF3, 0x21, 0x00, 0x70, 0x34, 0x7E, 0xE6, 0x21, 0x32, 0x00,
                                            0x68, 0x3A, 0xFE, 0x68, 0x32, 0x00, 0x71, 0x23, 0x7C, 0xFE,
                                            0x71, 0x20, 0xED, 0x21, 0x00, 0x70, 0x18, 0xE8};
// DI / LD A,18h / LD (6800h),A / LD HL,7000h / loop: LD A,L / XOR H / ADD A,(HL) / LD (HL),A /
// AND 06h / OR 18h / LD (6800h),A / INC HL / LD A,H / CP 78h / JR NZ,loop / LD A,(68FEh) /
// LD (7000h),A / LD HL,7000h / JR loop: a changing graphics screen in colour set 1 with keyboard
// row 0 in its first byte, the cassette output following it.
const std::vector<uint8_t> GRAPHICS_PATTERN = {0xF3, 0x3E, 0x18, 0x32, 0x00, 0x68, 0x21, 0x00, 0x70, 0x7D,
                                               0xAC, 0x86, 0x77, 0xE6, 0x06, 0xF6, 0x18, 0x32, 0x00, 0x68,
                                               0x23, 0x7C, 0xFE, 0x78, 0x20, 0xEF, 0x3A, 0xFE, 0x68, 0x32,
                                               0x00, 0x70, 0x21, 0x00, 0x70, 0x18, 0xE4};

constexpr int FRAMES = 30;

// What one machine's host received.
struct Received {
    std::vector<uint64_t> frames; // a hash of each frame shown
    std::vector<int16_t> speaker;
    std::vector<uint8_t> cassette;
};

uint64_t hashOf(const uint32_t* pixels) {
    uint64_t hash = 14695981039346656037u; // FNV-1a
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i) {
        hash ^= pixels[i];
        hash *= 1099511628211u;
    }
    return hash;
}

Received& of(void* context) {
    return *static_cast<Received*>(context);
}

// A machine with the tests' ROM and font, the program loaded from its file's bytes, one key held
// in its key state, and a host that keeps everything the machine hands out in `received`.
std::unique_ptr<VzMachine> machineRunning(const std::vector<uint8_t>& program, uint8_t key,
                                          Received& received) {
    auto m = std::make_unique<VzMachine>();
    powerOnForTest(*m);
    VzHeader header{};
    header.magic = VZ_MAGIC;
    header.type = TYPE_MACHINE_CODE;
    header.startAddress = 0x8000;
    const auto head = encodeVzHeader(header);
    std::vector<uint8_t> file(head.begin(), head.end());
    file.insert(file.end(), program.begin(), program.end());
    std::string error;
    EXPECT_TRUE(loadVzBytes(*m, file, "program.vz", error)) << error;
    setKey(*m, key, true);
    m->host.context = &received;
    m->host.showFrame = [](void* context, const uint32_t* pixels) {
        of(context).frames.push_back(hashOf(pixels));
    };
    m->host.speakerSamples = [](void* context, const int16_t* samples, int32_t count) {
        of(context).speaker.insert(of(context).speaker.end(), samples, samples + count);
    };
    m->host.cassetteSamples = [](void* context, const uint8_t* samples, int32_t count) {
        of(context).cassette.insert(of(context).cassette.end(), samples, samples + count);
    };
    return m;
}

Received runAlone(const std::vector<uint8_t>& program, uint8_t key) {
    Received received;
    auto m = machineRunning(program, key, received);
    for (int frame = 0; frame < FRAMES; ++frame)
        runMachineFrame(*m, true);
    return received;
}

TEST(TwoMachines, SideBySideEachGivesWhatItGivesAlone) {
    // R and Q are both in row 0: a key state shared between the machines would show both keys.
    const Received text = runAlone(COUNTING_TEXT, DIK_R);
    const Received graphics = runAlone(GRAPHICS_PATTERN, DIK_Q);
    ASSERT_NE(text.frames, graphics.frames) << "the programs must differ for the test to tell";
    ASSERT_NE(text.speaker, graphics.speaker);
    ASSERT_TRUE(text.cassette.empty()) << "the text program leaves the cassette output alone";
    ASSERT_FALSE(graphics.cassette.empty());

    Received first, second;
    auto a = machineRunning(COUNTING_TEXT, DIK_R, first);
    auto b = machineRunning(GRAPHICS_PATTERN, DIK_Q, second);
    for (int frame = 0; frame < FRAMES; ++frame) {
        runMachineFrame(*a, true);
        runMachineFrame(*b, true);
    }
    EXPECT_EQ(first.frames, text.frames);
    EXPECT_EQ(first.speaker, text.speaker);
    EXPECT_EQ(first.cassette, text.cassette);
    EXPECT_EQ(second.frames, graphics.frames);
    EXPECT_EQ(second.speaker, graphics.speaker);
    EXPECT_EQ(second.cassette, graphics.cassette);
}

} // namespace
