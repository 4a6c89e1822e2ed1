// runMachineFrame and the host record: the order of a frame's steps, the machine's time, and the
// cassette input bit of keyboard reads.
#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/host_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> trace;

int32_t traceKeys() {
    trace.push_back("keys");
    return 0;
}
void traceWait() {
    // The picture is composed before the wait: the first cell shows the code the program stored.
    trace.push_back(frameBitmap[24 * FRAME_WIDTH + 32] == PIXEL_BLACK ? "wait, not composed" : "wait");
}
void traceShow(const uint32_t*) { trace.push_back("show"); }
void traceSpeaker(const int16_t*, int32_t) {
    trace.push_back(videoRam[0] == 0xFF ? "speaker" : "speaker before the program ran");
}

std::vector<int64_t> levelTimes;
int levelAnswer = 0;
int traceLevel(int64_t tState) {
    levelTimes.push_back(tState);
    return levelAnswer;
}

using MachineFrame = MachineTest;

TEST_F(MachineFrame, StepsRunInTheirOrder) {
    machineHost = MachineHost{traceKeys, traceWait, traceShow, traceSpeaker, nullptr, nullptr};
    // LD A,FFh / LD (7000h),A / HALT: a lit block in the first cell.
    const uint8_t program[] = {0x3E, 0xFF, 0x32, 0x00, 0x70, 0x76};
    std::copy(std::begin(program), std::end(program), memoryImage + 0x8000);
    cpu.PC = 0x8000;
    trace.clear();
    runMachineFrame(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"keys", "keys", "speaker", "wait", "show"}));
    trace.clear();
    runMachineFrame(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"speaker", "wait", "show"})) << "no scan while inactive";
}

TEST_F(MachineFrame, AnEmptyRecordRunsThePlainMachine) {
    machineHost = MachineHost{};
    const uint8_t program[] = {0x3E, 0xFF, 0x32, 0x00, 0x70, 0x76};
    std::copy(std::begin(program), std::end(program), memoryImage + 0x8000);
    cpu.PC = 0x8000;
    runMachineFrame(true);
    EXPECT_EQ(videoRam[0], 0xFF);
    EXPECT_EQ(keyboardReads, 0);
}

TEST_F(MachineFrame, TimeCountsFramesAndThePositionInTheFrame) {
    EXPECT_EQ(machineTime(), 0) << "power-on starts the time";
    runMachineFrame(false);
    runMachineFrame(false);
    cpu.cycleBudget = T_STATES_PER_FRAME - 123;
    EXPECT_EQ(machineTime(), 2 * int64_t{T_STATES_PER_FRAME} + 123);
    powerOnForTest();
    EXPECT_EQ(machineTime(), 0);
}

TEST_F(MachineFrame, Bit6OfKeyboardReadsIsTheCassetteLevel) {
    keyboardRows[0] = 0x3F; // no key in row 0
    struct Case {
        const char* name;
        bool tape;
        int level;
        uint16_t address;
        uint8_t wanted;
    };
    const Case cases[] = {
        {"no tape: the plain matrix", false, 0, 0x68FE, 0x3F},
        {"no tape, no row selected", false, 0, 0x68FF, 0xFF},
        {"tape above its centre", true, 1, 0x68FE, 0x7F},
        {"tape below its centre", true, 0, 0x68FE, 0x3F},
        {"tape below, no row selected", true, 0, 0x6FFF, 0xBF},
    };
    for (const Case& c : cases) {
        machineHost.cassetteLevel = c.tape ? traceLevel : nullptr;
        levelAnswer = c.level;
        levelTimes.clear();
        cpu.cycleBudget = T_STATES_PER_FRAME - 500;
        EXPECT_EQ(readMemory(c.address), c.wanted) << c.name;
        if (c.tape) {
            EXPECT_EQ(levelTimes, std::vector<int64_t>{500}) << c.name << ": asked at the time of the read";
        }
    }
    EXPECT_EQ(readMemory(0x7000), videoRam[0]) << "other addresses do not ask the tape";
    EXPECT_EQ(levelTimes.size(), 1u);
}

} // namespace
