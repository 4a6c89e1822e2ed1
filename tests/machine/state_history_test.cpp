// The rewind history: stepping back gives exactly the states kept, newest first, across key
// states; it holds no more than its time and its bytes allow, and drops the oldest first.
#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/state_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// DI / loop: LD HL,7000h / INC (HL) / JR loop: one byte of the screen counts.
const std::vector<uint8_t> QUIET = {0xF3, 0x21, 0x00, 0x70, 0x34, 0x18, 0xFD};
// DI / again: LD HL,9000h / next: INC (HL) / INC HL / LD A,H / OR A / JR NZ,next / JR again:
// counts through the top 28 KB of RAM, a few kilobytes every frame.
const std::vector<uint8_t> BUSY = {0xF3, 0x21, 0x00, 0x90, 0x34, 0x23, 0x7C, 0xB7, 0x20, 0xFA, 0x18, 0xF5};

void start(const std::vector<uint8_t>& program) {
    std::copy(program.begin(), program.end(), machine.memoryImage + 0x8000);
    machine.cpu.PC = 0x8000;
}

class StateHistoryTest : public MachineTest {};

TEST_F(StateHistoryTest, SteppingBackGivesTheStatesKeptNewestFirst) {
    for (const auto* program : {&QUIET, &BUSY}) {
        powerOnForTest();
        start(*program);
        StateHistory history;
        history.settings.entriesPerKey = 3; // keys change often
        std::vector<std::unique_ptr<MachineState>> kept;
        for (int entry = 0; entry < 12; ++entry) {
            for (int frame = 0; frame < 5; ++frame)
                runMachineFrame(machine, true);
            const CassettePosition tape{"t.wav", true, entry, 0};
            keepState(history, machine, tape, {static_cast<uint8_t>(entry)});
            kept.push_back(std::make_unique<MachineState>(saveMachineState(machine, "", "", tape)));
        }
        EXPECT_GT(history.keys.size(), 1u);
        for (int entry = 11; entry >= 0; --entry) {
            for (int frame = 0; frame < 3; ++frame) // runs on from there, as a rewind does
                runMachineFrame(machine, true);
            CassettePosition tape;
            std::vector<uint8_t> part;
            ASSERT_TRUE(stepBack(history, machine, tape, part)) << entry;
            const MachineState& want = *kept[static_cast<std::size_t>(entry)];
            EXPECT_TRUE(sameCpu(machine.cpu, want.registers.cpu))
                << entry << ": " << describeCpu(machine.cpu);
            EXPECT_EQ(part, std::vector<uint8_t>{static_cast<uint8_t>(entry)}) << entry;
            EXPECT_EQ(
                std::memcmp(machine.memoryImage + STATE_MEMORY_START, want.memory.data(), STATE_MEMORY_SIZE),
                0)
                << entry;
            EXPECT_EQ(machine.frameStartTime, want.registers.frameNumber * T_STATES_PER_FRAME) << entry;
            EXPECT_EQ(tape.startTime, entry);
            // Kept again and stepped back to at once: the same state.
            if (entry == 6) {
                keepState(history, machine, tape, part);
                ASSERT_TRUE(stepBack(history, machine, tape, part));
                EXPECT_TRUE(sameCpu(machine.cpu, want.registers.cpu));
            }
        }
        CassettePosition tape;
        const CpuState before = machine.cpu;
        std::vector<uint8_t> part;
        EXPECT_FALSE(stepBack(history, machine, tape, part));
        EXPECT_TRUE(sameCpu(machine.cpu, before));
        EXPECT_EQ(history.bytes, 0u);
        EXPECT_TRUE(history.keys.empty());
    }
}

TEST_F(StateHistoryTest, TheHistoryKeepsToItsTimeAndBytes) {
    struct Case {
        const std::vector<uint8_t>* program;
        std::size_t byteLimit;
    };
    // 30 s of a quiet program fit in far less than the 8 MB; a busy one against a small limit.
    for (const Case& c : {Case{&QUIET, std::size_t{8} << 20}, Case{&BUSY, std::size_t{600} << 10}}) {
        powerOnForTest();
        start(*c.program);
        StateHistory history;
        history.settings.byteLimit = c.byteLimit;
        const std::size_t capacity = historyCapacity(history.settings);
        ASSERT_EQ(capacity, 300u);
        int64_t lastFrame = 0;
        for (int entry = 0; entry < 400; ++entry) {
            for (int frame = 0; frame < 5; ++frame)
                runMachineFrame(machine, true);
            keepState(history, machine, {}, {});
            lastFrame = machine.frameStartTime / T_STATES_PER_FRAME;
            ASSERT_LE(history.bytes, c.byteLimit) << entry;
            ASSERT_LE(history.entries.size(), capacity);
        }
        if (c.program == &QUIET) {
            EXPECT_EQ(history.entries.size(), capacity);
            EXPECT_LT(history.bytes, std::size_t{1} << 20);
        } else {
            EXPECT_LT(history.entries.size(), capacity) << "the bytes ran out before the time";
        }
        // The newest are the ones left, one entry every five frames back from the last.
        EXPECT_EQ(history.entries.back().registers.frameNumber, lastFrame);
        EXPECT_EQ(history.entries.front().registers.frameNumber,
                  lastFrame - 5 * static_cast<int64_t>(history.entries.size() - 1));
    }
}

// Once the oldest entries and their keys have gone, stepping back still gives every state left,
// back to the oldest kept; with the extended graphics each comes back with its bank, its mode
// and all four banks' bytes.
TEST_F(StateHistoryTest, SteppingBackPastDroppedEntriesKeepsTheExtendedGraphics) {
    machine.hardware.extendedGraphics = true;
    powerOnForTest();
    start(BUSY);
    StateHistory history;
    history.settings.seconds = 1; // ten entries
    history.settings.entriesPerKey = 3;
    std::vector<std::unique_ptr<MachineState>> kept;
    for (int entry = 0; entry < 25; ++entry) {
        for (int frame = 0; frame < 5; ++frame)
            runMachineFrame(machine, true);
        writePort(0x20, static_cast<uint8_t>(0x04 * (entry % 8) + entry % 4));
        writeMemory(static_cast<uint16_t>(0x7000 + entry), static_cast<uint8_t>(entry + 1));
        keepState(history, machine, {}, {});
        kept.push_back(std::make_unique<MachineState>(saveMachineState(machine, "", "", {})));
    }
    ASSERT_EQ(history.entries.size(), 10u);
    for (int entry = 24; entry >= 15; --entry) {
        runMachineFrame(machine, true);
        CassettePosition tape;
        std::vector<uint8_t> part;
        ASSERT_TRUE(stepBack(history, machine, tape, part)) << entry;
        const MachineState& want = *kept[static_cast<std::size_t>(entry)];
        EXPECT_TRUE(sameCpu(machine.cpu, want.registers.cpu)) << entry << ": " << describeCpu(machine.cpu);
        EXPECT_EQ(machine.extendedVideo.control, want.extendedVideo.control) << entry;
        EXPECT_EQ(std::memcmp(machine.extendedVideo.banks, want.extendedVideo.banks, EXTENDED_VIDEO_SIZE), 0)
            << entry;
        EXPECT_EQ(
            std::memcmp(machine.memoryImage + STATE_MEMORY_START, want.memory.data(), STATE_MEMORY_SIZE), 0)
            << entry;
    }
    CassettePosition tape;
    std::vector<uint8_t> part;
    EXPECT_FALSE(stepBack(history, machine, tape, part)) << "the dropped entries are gone";
}

TEST_F(StateHistoryTest, NoTimeKeepsNothing) {
    StateHistory history;
    history.settings.seconds = 0;
    keepState(history, machine, {}, {});
    EXPECT_TRUE(history.entries.empty());
    EXPECT_EQ(history.bytes, 0u);
}

} // namespace
