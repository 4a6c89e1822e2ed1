#include "machine_fixture.h"

#include "golden_image.h"
#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/extended_graphics.h"
#include "machine/hardware_options.h"
#include "machine/power_on.h"
#include "machine/vz_bus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t BLACK = 0xFF000000, GREEN = 0xFF00FF00, BUFF = 0xFFE0E090;
constexpr uint32_t SET0[4] = {GREEN, 0xFFFFFF00, 0xFF0000FF, 0xFFFF0000};
constexpr uint32_t SET1[4] = {BUFF, 0xFF00C0A0, 0xFFF07000, 0xFFFF00FF};

// The ext_modes program's byte at offset i of the 8 KB: row to row, column to column and bank
// to bank different.
uint8_t patternByte(int i) {
    const int bank = i / VIDEO_BANK_SIZE, address = 0x7000 + i % VIDEO_BANK_SIZE;
    return static_cast<uint8_t>((address & 0xFF) ^ (address >> 8) ^ (bank << 6));
}

// The frame pixel a mode must show, from the mode's size alone: a second rendering for the rule
// and the program's bank switching to match.
uint32_t referencePixel(int mode, bool set1, int x, int y) {
    const struct {
        int width, rows, bits;
    } sizes[8] = {{64, 64, 2},  {128, 64, 1},  {128, 64, 2},  {128, 96, 1},
                  {128, 96, 2}, {128, 192, 1}, {128, 192, 2}, {256, 192, 1}};
    if (x < 32 || x >= 288 || y < 24 || y >= 216) return set1 ? BUFF : GREEN;
    const auto& m = sizes[mode];
    const int px = (x - 32) * m.width / 256, py = (y - 24) * m.rows / 192;
    const int bit = px * m.bits;
    const uint8_t byte = patternByte(py * m.width * m.bits / 8 + bit / 8);
    const int value = byte >> (8 - m.bits - bit % 8) & ((1 << m.bits) - 1);
    if (m.bits == 1) return value == 0 ? BLACK : (set1 ? BUFF : GREEN);
    return set1 ? SET1[value] : SET0[value];
}

void runModeProgram(int mode, uint8_t latch) {
    machine.hardware.extendedGraphics = true;
    powerOnForTest();
    startProgram("ext_modes", 0x8000);
    machine.memoryImage[0x9000] = static_cast<uint8_t>(mode << 2);
    machine.memoryImage[0x9001] = latch;
    for (int frames = 0; frames < 10 && !(machine.cpu.IFF & IFF_HALT); ++frames)
        runFrame(machine);
    ASSERT_TRUE(machine.cpu.IFF & IFF_HALT) << describeCpu(machine.cpu);
    composeFrame(machine);
}

using ExtendedGraphics = MachineTest;

// Every mode of the video chip from one program, against its golden frame in colour set 0 and
// against the reference in both sets; the window still shows bank 3 when the frame is composed.
TEST_F(ExtendedGraphics, EightModesMatchGoldenFramesAndTheReference) {
    for (int mode = 0; mode < 8; ++mode) {
        for (uint8_t latch : {uint8_t{0x08}, uint8_t{0x18}}) {
            runModeProgram(mode, latch);
            ASSERT_EQ(videoBankOf(machine.extendedVideo.control), 3);
            const bool set1 = latch & LATCH_COLOUR_SET;
            int wrong = 0;
            for (int y = 0; y < FRAME_HEIGHT && wrong == 0; ++y)
                for (int x = 0; x < FRAME_WIDTH && wrong == 0; ++x)
                    if (machine.frameBitmap[y * FRAME_WIDTH + x] != referencePixel(mode, set1, x, y)) {
                        ADD_FAILURE() << GRAPHICS_MODES[mode].name << " set " << set1 << ": pixel (" << x
                                      << ", " << y << ")";
                        ++wrong;
                    }
            if (set1) continue;
            const std::string name = std::string("mode_") + GRAPHICS_MODES[mode].name + ".png";
            EXPECT_TRUE(matchesGoldenImage(machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                                           std::string(GOLDEN_DIR "/") + name, ACTUAL_DIR))
                << name;
        }
    }
}

// CG2 is the VZ's own graphics mode: the one rule composes it exactly as the plain machine's
// cells do, and text mode reads bank 0 whichever bank the processor sees.
TEST_F(ExtendedGraphics, OwnModesAreThePlainMachines) {
    for (int i = 0; i < VIDEO_RAM_SIZE; ++i)
        videoRam(machine)[i] = static_cast<uint8_t>(i * 37 + i / 32);
    for (uint8_t latch : {uint8_t{0x08}, uint8_t{0x18}}) {
        machine.outputLatch = latch;
        composeFrame(machine);
        static uint32_t plain[FRAME_WIDTH * FRAME_HEIGHT];
        std::memcpy(plain, machine.frameBitmap, sizeof plain);
        composeGraphicsMode(MODE_CG2, latch & LATCH_COLOUR_SET, videoRam(machine), machine.frameBitmap,
                            FRAME_WIDTH, 32, 24);
        EXPECT_EQ(std::memcmp(plain, machine.frameBitmap, sizeof plain), 0) << "latch " << int(latch);
    }

    machine.outputLatch = 0;
    composeFrame(machine);
    static uint32_t text[FRAME_WIDTH * FRAME_HEIGHT];
    std::memcpy(text, machine.frameBitmap, sizeof text);
    machine.hardware.extendedGraphics = true;
    writePort(0x20, 0x1D); // RG6, bank 1 in the window
    std::memset(videoRam(machine), 0x55, VIDEO_RAM_SIZE);
    composeFrame(machine);
    EXPECT_EQ(std::memcmp(text, machine.frameBitmap, sizeof text), 0);
}

// Each bank keeps what was written through the window while another was selected; every port
// from 0x20 to 0x2F reaches the register. Without the option the port changes nothing and is
// only remembered for the notice.
TEST_F(ExtendedGraphics, BanksKeepTheirBytesAndTheOptionGatesThePort) {
    machine.hardware.extendedGraphics = true;
    powerOnForTest();
    EXPECT_EQ(machine.extendedVideo.control, CONTROL_AT_POWER_ON);
    for (int bank = 0; bank < 4; ++bank) {
        writePort(static_cast<uint16_t>(0x20 + 5 * bank % 16), static_cast<uint8_t>(0x1C | bank));
        writeMemory(0x7000, static_cast<uint8_t>(0xA0 + bank));
        writeMemory(0x77FF, static_cast<uint8_t>(0xB0 + bank));
    }
    for (int bank : {2, 0, 3, 1}) {
        writePort(0x2F, static_cast<uint8_t>(0x1C | bank));
        EXPECT_EQ(readMemory(0x7000), 0xA0 + bank) << bank;
        EXPECT_EQ(readMemory(0x77FF), 0xB0 + bank) << bank;
        EXPECT_EQ(readMemory(0x7800), 0) << "past the window is ordinary RAM";
    }
    EXPECT_FALSE(machine.graphicsPortWritten);

    machine.hardware.extendedGraphics = false;
    powerOnForTest();
    writeMemory(0x7000, 0x42);
    writePort(0x20, 0x1D);
    writePort(0x30, 0x1D);
    EXPECT_EQ(readMemory(0x7000), 0x42);
    EXPECT_EQ(machine.extendedVideo.control, CONTROL_AT_POWER_ON);
    EXPECT_TRUE(machine.graphicsPortWritten);
}

} // namespace
