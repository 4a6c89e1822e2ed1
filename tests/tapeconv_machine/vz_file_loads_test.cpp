// A machine-code program on tape, decoded by the datasift binary, loaded into the machine from
// the VZ file it wrote, and run: it must land at its start address and execute from there.
#include <gtest/gtest.h>

#include "machine/vz_bus.h"
#include "machine/vz_machine.h"
#include "run_binary.h"
#include "tape_generator.h"

namespace {

VzMachine machine;

TEST(DatasiftToMachine, DecodedVzFileLoadsAndRuns) {
    // LD A,'V' / LD (0x7000),A / LD A,'Z' / LD (0x7001),A / HALT, at 0x7AE9 as VZ programs often are.
    RecordOnTape record{.type = 0xF1,
                        .name = "SHOW VZ",
                        .startAddress = 0x7AE9,
                        .data = {0x3E, 0x56, 0x32, 0x00, 0x70, 0x3E, 0x5A, 0x32, 0x01, 0x70, 0x76}};
    ScratchFolder scratch;
    putFile(scratch.path / "show.pcm",
            makeRecording(record, SignalShape{.shortPeriod = 10, .longPeriod = 20}));
    ToolRun run = runDatasiftIn(scratch.path, {"show.pcm"});
    ASSERT_EQ(run.exitStatus, 0) << run.out;

    powerOnMachine(machine, MachineFiles{.romPath = (scratch.path / "none.v20").string(),
                                         .fontPath = (scratch.path / "none.fnt").string()});
    std::string error;
    ASSERT_TRUE(loadVzFile(machine, (scratch.path / "show.VZ").string(), error)) << error;
    EXPECT_EQ(machine.cpu.PC, 0x7AE9);
    for (std::size_t i = 0; i < record.data.size(); ++i) {
        EXPECT_EQ(machine.memoryImage[0x7AE9 + i], record.data[i]) << "byte " << i;
    }
    runningMachine = &machine;
    runFrame(machine);
    EXPECT_EQ(videoRam(machine)[0], 'V');
    EXPECT_EQ(videoRam(machine)[1], 'Z');
}

} // namespace
