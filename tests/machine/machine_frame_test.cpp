// runMachineFrame and the host record: the order of a frame's steps, the machine's time, and the
// cassette input bit of keyboard reads.
#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/vz_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> trace;

int32_t traceKeys(void*, uint8_t*) {
    trace.push_back("keys");
    return 0;
}
void traceWait(void*) {
    // The picture is composed before the wait: the first cell shows the code the program stored.
    trace.push_back(machine.frameBitmap[24 * FRAME_WIDTH + 32] == PIXEL_BLACK ? "wait, not composed"
                                                                              : "wait");
}
void traceShow(void*, const uint32_t*) {
    trace.push_back("show");
}
void traceSpeaker(void*, const int16_t*, int32_t) {
    trace.push_back(videoRam(machine)[0] == 0xFF ? "speaker" : "speaker before the program ran");
}

using MachineFrame = MachineTest;

TEST_F(MachineFrame, StepsRunInTheirOrder) {
    machine.host = MachineHost{nullptr, traceKeys, traceWait, traceShow, traceSpeaker, nullptr, nullptr};
    // LD A,FFh / LD (7000h),A / HALT: a lit block in the first cell.
    const uint8_t program[] = {0x3E, 0xFF, 0x32, 0x00, 0x70, 0x76};
    std::copy(std::begin(program), std::end(program), machine.memoryImage + 0x8000);
    machine.cpu.PC = 0x8000;
    trace.clear();
    runMachineFrame(machine, true);
    EXPECT_EQ(trace, (std::vector<std::string>{"keys", "keys", "speaker", "wait", "show"}));
    trace.clear();
    runMachineFrame(machine, false);
    EXPECT_EQ(trace, (std::vector<std::string>{"speaker", "wait", "show"})) << "no scan while inactive";
}

TEST_F(MachineFrame, AnEmptyRecordRunsThePlainMachine) {
    machine.host = MachineHost{};
    const uint8_t program[] = {0x3E, 0xFF, 0x32, 0x00, 0x70, 0x76};
    std::copy(std::begin(program), std::end(program), machine.memoryImage + 0x8000);
    machine.cpu.PC = 0x8000;
    runMachineFrame(machine, true);
    EXPECT_EQ(videoRam(machine)[0], 0xFF);
    EXPECT_EQ(keyboardReads, 0);
}

TEST_F(MachineFrame, TimeCountsFramesAndThePositionInTheFrame) {
    EXPECT_EQ(machineTime(machine), 0) << "power-on starts the time";
    runMachineFrame(machine, false);
    runMachineFrame(machine, false);
    machine.cpu.cycleBudget = T_STATES_PER_FRAME - 123;
    EXPECT_EQ(machineTime(machine), 2 * int64_t{T_STATES_PER_FRAME} + 123);
    powerOnForTest();
    EXPECT_EQ(machineTime(machine), 0);
}

TEST_F(MachineFrame, Bit6OfKeyboardReadsIsTheCassetteLevel) {
    machine.keyboardRows[0] = 0x3F; // no key in row 0
    // At 22050 Hz a sample lasts 162.4 T-states: the tape is high for the first two, low for the
    // third, high for the fourth, from 1000 T-states after power-on.
    CassettePlayer tape;
    tape.levels = {1, 1, 0, 1};
    tape.sampleRate = 22050;
    startCassette(tape, 1000);
    struct Case {
        const char* name;
        CassettePlayer* tape;
        int32_t at; // T-states into the first frame
        uint16_t address;
        uint8_t wanted;
    };
    const Case cases[] = {
        {"no tape: the plain matrix", nullptr, 1100, 0x68FE, 0x3F},
        {"no tape, no row selected", nullptr, 1100, 0x68FF, 0xFF},
        {"before the tape starts", &tape, 999, 0x68FE, 0x3F},
        {"first sample, high", &tape, 1000, 0x68FE, 0x7F},
        {"second sample, high", &tape, 1324, 0x68FE, 0x7F},
        {"third sample, low", &tape, 1325, 0x68FE, 0x3F},
        {"third sample, low, no row selected", &tape, 1400, 0x6FFF, 0xBF},
        {"fourth sample, high", &tape, 1488, 0x68FE, 0x7F},
        {"after the end", &tape, 1650, 0x68FE, 0x3F},
        {"back in the first sample", &tape, 1100, 0x68FE, 0x7F},
    };
    for (const Case& c : cases) {
        machine.host.cassetteIn = c.tape;
        machine.cpu.cycleBudget = T_STATES_PER_FRAME - c.at;
        EXPECT_EQ(readMemory(c.address), c.wanted) << c.name;
    }
}

} // namespace
