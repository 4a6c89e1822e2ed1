/*
 * Wraps assembled code in a VZ header, loads it through loadVzFile from a scratch file, and runs
 * it until the processor halts. The processor, latch and video memory are checked before the
 * picture, so a failure shows how far the program got.
 */
#include "machine_fixture.h"

#include "format/vz_program_file.h"
#include "golden_image.h"
#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/loader.h"
#include "machine/vz_bus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Program = MachineTest;

// A program of our own, assembled at build time, runs on the machine frame by frame as the host
// would run it; the last composed frame must match its golden image.
TEST_F(Program, LatchDemoDrawsAGraphicsScreen) {
    std::ifstream in(PROGRAM_DIR "/latch_demo.bin", std::ios::binary);
    ASSERT_TRUE(in) << "assembled program missing: " PROGRAM_DIR "/latch_demo.bin";
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    VzHeader header{};
    header.magic = VZ_MAGIC;
    header.type = TYPE_MACHINE_CODE;
    header.startAddress = 0x8000;
    const auto head = encodeVzHeader(header);
    std::vector<uint8_t> file(VZ_HEADER_SIZE + code.size());
    std::copy(head.begin(), head.end(), file.begin());
    std::copy(code.begin(), code.end(), file.begin() + VZ_HEADER_SIZE);
    const std::string path = scratchPath("latch_demo.vz");
    writeFile(path, file);
    std::string error;
    // Nothing here sets PC, so loading must itself leave the program ready to run.
    ASSERT_TRUE(loadVzFile(machine, path, error)) << error;

    int frames = 0;
    // The limit makes a program that never halts fail below instead of hanging.
    while (!(machine.cpu.IFF & IFF_HALT) && frames < 10) {
        runFrame(machine);
        composeFrame(machine);
        ++frames;
    }
    ASSERT_TRUE(machine.cpu.IFF & IFF_HALT)
        << "the program did not reach its HALT: " << describeCpu(machine.cpu);
    // HALT is expected as the last byte, with PC resting on it.
    EXPECT_EQ(machine.cpu.PC, 0x8000 + code.size() - 1) << describeCpu(machine.cpu);
    EXPECT_EQ(machine.outputLatch, 0x18);
    // Address 0x7123 holds its low byte XOR its high byte, 0x52.
    EXPECT_EQ(videoRam(machine)[0x123], 0x23 ^ 0x71);
    EXPECT_TRUE(matchesGoldenImage(machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                                   GOLDEN_DIR "/latch_demo.png", ACTUAL_DIR));
}

} // namespace
