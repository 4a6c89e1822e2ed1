#include "machine_fixture.h"

#include "format/vz_program_file.h"
#include "machine/address_space.h"
#include "machine/hardware_options.h"
#include "machine/loader.h"
#include "machine/memory_size.h"
#include "machine/power_on.h"
#include "machine/vz_bus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using MemorySizes = MachineTest;

// The mem_probe program finds the top of RAM as the ROM does: at the end of each size's RAM,
// where the first unfitted byte reads 255; writes there are lost, and the latch below RAM still
// takes its writes.
TEST_F(MemorySizes, ProgramFindsTheTopOfEachSize) {
    for (const MemorySizeInfo& info : MEMORY_SIZES) {
        machine.hardware.memory = info.size;
        powerOnForTest();
        startProgram("mem_probe", 0x7B00);
        for (int frames = 0; frames < 10 && !(machine.cpu.IFF & IFF_HALT); ++frames)
            runFrame(machine);
        ASSERT_TRUE(machine.cpu.IFF & IFF_HALT) << info.name << ": " << describeCpu(machine.cpu);
        const uint16_t top =
            static_cast<uint16_t>(machine.memoryImage[0x7A00] | machine.memoryImage[0x7A01] << 8);
        EXPECT_EQ(top, info.ramEnd & 0xFFFF) << info.name;
        if (info.ramEnd < 0x10000) {
            EXPECT_EQ(machine.memoryImage[0x7A02], 0xFF) << info.name;
            writeMemory(static_cast<uint16_t>(info.ramEnd - 1), 0x12);
            writeMemory(static_cast<uint16_t>(info.ramEnd), 0x12);
            writeMemory(0xFFFF, 0x12);
            EXPECT_EQ(readMemory(static_cast<uint16_t>(info.ramEnd - 1)), 0x12) << info.name;
            EXPECT_EQ(readMemory(static_cast<uint16_t>(info.ramEnd)), 0xFF) << info.name;
            EXPECT_EQ(readMemory(0xFFFF), 0xFF) << info.name;
        }
        writeMemory(0x6800, 0x08);
        EXPECT_EQ(machine.outputLatch, 0x08) << info.name;
        EXPECT_EQ(machine.memoryImage[0x6800], 0) << info.name;
    }
}

// A program that would land outside the fitted RAM is refused with the size it needs, and the
// machine is left as it was; any program loads into the full machine.
TEST_F(MemorySizes, LoaderRefusesWhatDoesNotFit) {
    struct Case {
        MemorySize size;
        uint16_t start;
        std::size_t length;
        const char* needs; // nullptr: it loads
    } cases[] = {
        {MemorySize::Vz200, 0x7AE9, 0x9000 - 0x7AE9, nullptr},
        {MemorySize::Vz200, 0x7AE9, 0x9000 - 0x7AE9 + 1, "it needs --memory vz300"},
        {MemorySize::Vz300, 0x8000, 0x5000, "it needs --memory vz200+16k"},
        {MemorySize::Vz200Plus16k, 0xC000, 0x3000, "it needs --memory vz300+16k"},
        {MemorySize::Vz300Plus16k, 0xF000, 0x1000, "it needs --memory full"},
        {MemorySize::Vz300, 0x6000, 0x10, "it needs --memory full"},
        {MemorySize::Full, 0xF000, 0x2000, nullptr},
    };
    for (const Case& c : cases) {
        machine.hardware.memory = c.size;
        powerOnForTest();
        VzHeader header{};
        header.magic = VZ_MAGIC;
        header.type = TYPE_MACHINE_CODE;
        header.startAddress = c.start;
        const auto head = encodeVzHeader(header);
        std::vector<uint8_t> file(head.begin(), head.end());
        file.resize(VZ_HEADER_SIZE + c.length, 0x5A);
        const std::string path = scratchPath("sized.vz");
        writeFile(path, file);
        const uint16_t pc = machine.cpu.PC;
        std::string error;
        const bool loaded = loadVzFile(machine, path, error);
        const std::string name = std::string(memorySizeInfo(c.size).name) + " at " + std::to_string(c.start);
        if (c.needs == nullptr) {
            EXPECT_TRUE(loaded) << name << ": " << error;
            continue;
        }
        EXPECT_FALSE(loaded) << name;
        EXPECT_NE(error.find(c.needs), std::string::npos) << name << ": " << error;
        EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
        EXPECT_EQ(machine.cpu.PC, pc) << name;
        EXPECT_EQ(std::count(machine.memoryImage + RAM_START, machine.memoryImage + 0x10000, 0x5A), 0)
            << name;
    }
}

} // namespace
