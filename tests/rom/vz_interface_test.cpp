// The VZ system ROM's interface as the open ROM gives it to machine-code programs: the
// communication region, the routines at their documented addresses, the frame hook, and the
// trap that stops a program calling anything else. Small programs of our own (programs/*.asm)
// call the routines the way real VZ programs do.
#include "rom_session.h"

#include "core/cpu.h"
#include "format/vz_program_file.h"
#include "machine/address_space.h"
#include "machine/keyboard.h"
#include "machine/loader.h"
#include "machine/power_on.h"
#include "machine/rom_trap.h"
#include "machine/vz_bus.h"
#include "rom/open_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t PARAMETERS = 0x9000; // where each program takes what the test gives it
constexpr uint16_t COMMAND_LEVEL = 0x1A19;

uint16_t word(uint16_t address) {
    return static_cast<uint16_t>(machine.memoryImage[address] | machine.memoryImage[address + 1] << 8);
}

void putWord(uint16_t address, uint16_t value) {
    machine.memoryImage[address] = static_cast<uint8_t>(value);
    machine.memoryImage[address + 1] = static_cast<uint8_t>(value >> 8);
}

std::string hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Loads programs/NAME.asm as a machine-code file at 8000h, which starts it at once.
void startProgram(const std::string& name) {
    std::string error;
    ASSERT_TRUE(loadVzFile(
        machine, writeVzFile(name, TYPE_MACHINE_CODE, 0x8000, PROGRAM_DIR "/" + name + ".bin"), error))
        << error;
}

// Steps the processor one instruction at a time, with frame ends as runFrame makes them, until
// PC reaches stop; calls watch after every step with the T-states run so far. False when
// limit T-states pass first.
template <typename Watch> bool stepUntil(uint16_t stop, int64_t limit, Watch watch) {
    int64_t elapsed = 0;
    while (machine.cpu.PC != stop) {
        if (elapsed > limit) return false;
        const int32_t before = machine.cpu.cycleBudget;
        executeOne(machine);
        elapsed += before - machine.cpu.cycleBudget;
        if (machine.cpu.cycleBudget < 0) {
            machine.cpu.cycleBudget = machine.cpu.cyclesPerFrame;
            raiseInterrupt(machine, INT_FRAME);
        }
        watch(elapsed);
    }
    return true;
}

bool stepUntil(uint16_t stop, int64_t limit) {
    return stepUntil(stop, limit, [](int64_t) {});
}

class VzInterface : public testing::Test {
  protected:
    void SetUp() override { bootOpenRom(); }
    void TearDown() override { machine.hardware = HardwareOptions{}; }
};

struct CellCase {
    uint16_t address;
    int size; // 1 or 2 bytes
    uint16_t value;
    const char* use;
};

TEST_F(VzInterface, PowerOnSetsUpTheCommunicationRegion) {
    const CellCase cases[] = {
        {0x787D, 1, 0xC9, "frame hook: RET"},       {0x783B, 1, 0x00, "latch copy: text mode"},
        {0x7800, 1, 0xC9, "first RST vector"},      {0x7812, 1, 0xC9, "last RST vector"},
        {0x788E, 2, COMMAND_LEVEL, "USR routine"},  {0x789C, 1, 0x00, "output device: screen"},
        {0x78A4, 2, 0x7AE9, "start of BASIC"},      {0x78A6, 1, 0x01, "cursor column, after the prompt"},
        {0x78B1, 2, 0xFDFF, "top of memory"},       {0x78F9, 2, 0x7AEB, "end of BASIC: an empty program"},
        {0x78FB, 2, 0x7AEB, "start of the arrays"}, {0x7AE9, 2, 0x0000, "the empty program's end link"},
    };
    for (const CellCase& c : cases) {
        const uint16_t got = c.size == 2 ? word(c.address) : machine.memoryImage[c.address];
        EXPECT_EQ(got, c.value) << hex(c.address) << " (" << c.use << ")";
    }
}

struct PrintCase {
    const char* name;
    std::string codes; // printed one by one after a clear screen; '#' marks where the cursor ended
    std::string screen;
};

TEST_F(VzInterface, PrintRoutineKeepsRegistersAndFollowsTheControlCodes) {
    const std::string line(32, 'L');
    const PrintCase cases[] = {
        {"text and new line", "AB\rC#", "AB\nC#\n"},
        {"lower case as upper case", "ab#", "AB#\n"},
        {"left", "AB\x08#", "A#\n"},
        {"left stays at the top left", "\x08#", "#\n"},
        {"right", "A\x09#", "A #\n"},
        {"down keeps the column", "A\x0a#", "A\n #\n"},
        {"up", "\r\rA\x1b#", "\n #\nA\n"},
        {"up stays on the top line", "A\x1b#", "A#\n"},
        {"home", "ABC\x1c#", "#BC\n"},
        {"clear", "ABC\x1f#", "#\n"},
        {"rubout", "ABC\x7f#", "AB#\n"},
        {"insert", "ABC\x08\x08\x15#", "A#BC\n"},
        {"a control code without a use prints nothing", "A\x01\x0c#", "A#\n"},
        {"a full line wraps", line + "#", line + "\n#\n"},
        {"semigraphics stored as they are", "\x8f#", "~#\n"},
        {"new line at the bottom scrolls", "A" + std::string(16, '\r') + "B#",
         std::string(15, '\n') + "B#\n"},
        {"down at the bottom scrolls", "A" + std::string(15, '\r') + "B\x0a#",
         std::string(14, '\n') + "B\n #\n"},
    };
    for (const PrintCase& c : cases) {
        bootOpenRom();
        std::copy(c.codes.begin(), c.codes.end(), machine.memoryImage + PARAMETERS);
        machine.memoryImage[PARAMETERS + c.codes.size()] = 0;
        startProgram("print_codes");
        runFrames(5);
        EXPECT_EQ(screenText(), c.screen) << c.name;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            const uint16_t record = static_cast<uint16_t>(0x9400 + 12 * i);
            const uint16_t wanted[] = {static_cast<uint16_t>(static_cast<uint8_t>(c.codes[i]) << 8 | 0xA5),
                                       0xB1C1,
                                       0xD1E1,
                                       0xA1B1,
                                       0x1111,
                                       0x2222};
            const char* names[] = {"AF", "BC", "DE", "HL", "IX", "IY"};
            for (int r = 0; r < 6; ++r)
                EXPECT_EQ(hex(word(static_cast<uint16_t>(record + 2 * r))), hex(wanted[r]))
                    << c.name << ": " << names[r] << " after code " << i;
        }
    }
}

struct KeyCase {
    uint16_t routine;
    const char* use;
};

// Each routine gives every typed character once, SHIFT included, and keeps BC, DE and HL.
TEST_F(VzInterface, KeyRoutinesGiveEachTypedCharacterOnce) {
    const KeyCase cases[] = {
        {0x2EF4, "scan once"},
        {0x002B, "scan once"},
        {0x0049, "wait for a key"},
    };
    for (const KeyCase& c : cases) {
        bootOpenRom();
        putWord(PARAMETERS, c.routine);
        startProgram("key_log");
        runFrames(5);
        typeText("AB!1");
        holdKey(DIK_Z, 12); // held: one character all the same
        runFrames(KEY_UP_FRAMES);
        const std::string log(reinterpret_cast<const char*>(machine.memoryImage + 0x9100),
                              machine.memoryImage[0x9002]);
        EXPECT_EQ(log, "AB!1Z") << hex(c.routine) << " (" << c.use << ")";
        EXPECT_EQ(machine.memoryImage[0x9003], 0) << hex(c.routine) << ": calls that changed BC, DE or HL";
    }
}

TEST_F(VzInterface, WaitingForAKeyBlinksTheCursorAndLeavesTheScreenAsItWas) {
    putWord(PARAMETERS, 0x0049);
    const std::string before = withoutCursor(screenText());
    startProgram("key_log");
    std::string phases;
    for (int frame = 0; frame < 40; ++frame) {
        runFrames(1);
        phases += screenText() == before ? '.' : '#';
    }
    EXPECT_NE(phases.find(std::string(16, '.') + std::string(16, '#')), std::string::npos) << phases;
    typeText("A");
    EXPECT_EQ(screenText(), before);
}

// The frame interrupt calls the hook once a frame and gives the interrupted code back every
// register the hook changed; the monitor leaves the screen and the latch to the program.
TEST_F(VzInterface, FrameHookIsCalledOncePerFrame) {
    startProgram("frame_hook");
    runFrames(10);
    const uint16_t counted = word(0x9000);
    EXPECT_GE(counted, 8);
    const std::vector<uint8_t> screen(videoRam(machine), videoRam(machine) + 512);
    runFrames(100);
    EXPECT_EQ(word(0x9000), counted + 100);
    EXPECT_EQ(word(0x9002), 0) << "passes that found a register changed by the interrupt";
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), videoRam(machine)));
    EXPECT_EQ(machine.outputLatch, 0);
}

struct RoutineCase {
    uint16_t target;
    uint16_t bc, de, hl;
    uint16_t bcAfter, deAfter, hlAfter;
    const char* use;
};

TEST_F(VzInterface, RoutinesKeepTheirRegisters) {
    const RoutineCase cases[] = {
        {0x0060, 1000, 0xD1E1, 0xA1B1, 0, 0xD1E1, 0xA1B1, "delay"},
        {0x01C9, 0xB1C1, 0xD1E1, 0xA1B1, 0xB1C1, 0xD1E1, 0xA1B1, "clear screen"},
        {0x28A7, 0xB1C1, 0xD1E1, 0x9100, 0xB1C1, 0xD1E1, 0x9100, "print string"},
    };
    for (const RoutineCase& c : cases) {
        bootOpenRom();
        putWord(PARAMETERS, c.target);
        putWord(PARAMETERS + 2, c.bc);
        putWord(PARAMETERS + 4, c.de);
        putWord(PARAMETERS + 6, c.hl);
        const std::string text = "HI\rTHERE";
        std::copy(text.begin(), text.end(), machine.memoryImage + 0x9100);
        startProgram("call_routine");
        ASSERT_TRUE(stepUntil(COMMAND_LEVEL, 1000000)) << c.use;
        EXPECT_EQ(hex(word(0x9012)), hex(c.bcAfter)) << c.use << ": BC";
        EXPECT_EQ(hex(word(0x9014)), hex(c.deAfter)) << c.use << ": DE";
        EXPECT_EQ(hex(word(0x9016)), hex(c.hlAfter)) << c.use << ": HL";
    }
}

TEST_F(VzInterface, ClearScreenAndPrintStringShowTheirText) {
    typeText("HELP\n");
    putWord(PARAMETERS, 0x01C9);
    startProgram("call_routine");
    runFrames(3);
    EXPECT_EQ(screenRow(0), ">|") << "a clear screen, then the prompt at the top left";

    bootOpenRom();
    typeText("CLS\n");
    putWord(PARAMETERS, 0x28A7);
    putWord(PARAMETERS + 6, 0x9100);
    const std::string text = "HI\rTHERE";
    std::copy(text.begin(), text.end(), machine.memoryImage + 0x9100);
    startProgram("call_routine");
    runFrames(3);
    EXPECT_EQ(screenText(), ">HI\nTHERE\n>|\n");
}

// The delay loop costs 26 T-states a count: 1000 counts more take 26000 T-states more.
TEST_F(VzInterface, DelayLastsItsCount) {
    int64_t spent[2] = {};
    for (int i = 0; i < 2; ++i) {
        bootOpenRom();
        putWord(PARAMETERS, 0x0060);
        putWord(PARAMETERS + 2, static_cast<uint16_t>(1000 * (i + 1)));
        startProgram("call_routine");
        ASSERT_TRUE(stepUntil(COMMAND_LEVEL, 1000000, [&](int64_t elapsed) { spent[i] = elapsed; }));
    }
    EXPECT_EQ(spent[1] - spent[0], 26000);
}

struct ToneCase {
    uint16_t routine;
    uint16_t pitch, cycles;
    int halfCycles; // latch writes that swing the speaker
    int halfCycleTStates;
};

// A tone swings the speaker bits push-pull (01h and 20h) for its cycles, each half cycle the
// pitch count of 26 T-states, keeps the program's other latch bits and its copy current, and
// leaves the speaker at rest. BASIC's command level then gives the monitor a text screen.
TEST_F(VzInterface, ToneSwingsTheSpeakerBitsAndCommandLevelEndsTheProgram) {
    const ToneCase cases[] = {
        {0x345C, 100, 20, 40, 2600},
        {0x345C, 100, 0, 0, 0},
        {0x3450, 0, 0, 240, 60 * 26},
    };
    for (const ToneCase& c : cases) {
        bootOpenRom();
        typeText("CLS\n");
        putWord(PARAMETERS, c.routine);
        putWord(PARAMETERS + 2, c.pitch);
        putWord(PARAMETERS + 4, c.cycles);
        startProgram("tone_end");
        std::vector<int64_t> swings;
        uint8_t last = machine.outputLatch;
        bool keptColour = true;
        bool copyCurrent = true;
        ASSERT_TRUE(stepUntil(COMMAND_LEVEL, 10000000, [&](int64_t elapsed) {
            if (machine.outputLatch == last) return;
            last = machine.outputLatch;
            keptColour = keptColour && (last & 0x18) == 0x18;
            copyCurrent = copyCurrent && machine.memoryImage[0x783B] == last;
            if ((last & 0x21) == 0x01 || (last & 0x21) == 0x20) swings.push_back(elapsed);
        })) << hex(c.routine);
        EXPECT_TRUE(keptColour) << hex(c.routine);
        EXPECT_TRUE(copyCurrent) << hex(c.routine);
        EXPECT_EQ(last, 0x18) << hex(c.routine) << ": the speaker left at rest";
        ASSERT_EQ(static_cast<int>(swings.size()), c.halfCycles) << hex(c.routine);
        for (std::size_t i = 1; i < swings.size(); ++i) {
            EXPECT_GE(swings[i] - swings[i - 1], c.halfCycleTStates) << hex(c.routine) << " half cycle " << i;
            EXPECT_LE(swings[i] - swings[i - 1], c.halfCycleTStates + 200)
                << hex(c.routine) << " half cycle " << i;
        }
        runFrames(3);
        EXPECT_EQ(machine.outputLatch, 0) << hex(c.routine);
        EXPECT_EQ(machine.memoryImage[0x783B], 0) << hex(c.routine);
        EXPECT_EQ(screenText(), ">\n>|\n") << hex(c.routine);
    }
}

struct TrapCase {
    uint16_t target;
    uint16_t named;
    const char* why;
};

// The trap's signal and the ROM's message, both naming the address, and the program's hook out.
void expectTrapNamed(uint16_t named, const std::string& why) {
    uint16_t signalled = 0;
    ASSERT_TRUE(takeRomTrap(machine, signalled)) << why;
    EXPECT_EQ(hex(signalled), hex(named)) << why;
    EXPECT_EQ(screenRow(0), "THIS PROGRAM CALLS THE VZ ROM AT") << why;
    EXPECT_EQ(screenRow(1), hex(named) + ". SUPPLY VZROM.V20.") << why;
    EXPECT_EQ(screenRow(2).substr(0, 1), ">") << why;
    EXPECT_EQ(machine.memoryImage[0x787D], 0xC9) << why << ": the hook taken out";
    EXPECT_FALSE(takeRomTrap(machine, signalled)) << why << ": one trap, one signal";
}

TEST_F(VzInterface, CallsIntoTheRestOfTheRomStopWithTheAddress) {
    const TrapCase cases[] = {
        {0x1AF8, 0x1AF8, "inside BASIC"},
        {0x0008, 0x0008, "an RST vector"},
        {0x0066, 0x0066, "the NMI entry"},
        {0x01C8, 0x01C8, "just before an entry point"},
        {0x28AA, 0x28AA, "just after an entry point's jump"},
        {0x3FFF, 0x3FFF, "the ROM's last byte"},
        {0x0030, 0x0030, "the trap's own entry, called directly"},
    };
    for (const TrapCase& c : cases) {
        bootOpenRom();
        putWord(PARAMETERS, c.target);
        startProgram("call_routine");
        runFrames(3);
        expectTrapNamed(c.named, c.why);
    }
}

// A program stopped with the extended graphics in a graphics mode and another bank at 0x7000
// shows the message all the same: the text mode and bank 0, which the video chip shows.
TEST_F(VzInterface, AStopWithExtendedGraphicsShowsTheMessageInBankZero) {
    machine.hardware.extendedGraphics = true;
    bootOpenRom();
    writePort(0x20, 0x1E); // bank 2, the chip's RG6 mode
    writeMemory(0x6800, 0x08);
    putWord(PARAMETERS, 0x1AF8);
    startProgram("call_routine");
    runFrames(3);
    EXPECT_EQ(videoBankOf(machine.extendedVideo.control), 0);
    EXPECT_EQ(machine.outputLatch & 0x08, 0) << "the text mode";
    expectTrapNamed(0x1AF8, "with extended graphics");
}

// The open ROM's own code is no VZ ROM routine either: a jump or call from RAM straight into it
// stops the program as a trap byte would, and names the address, wherever it lands in the band.
TEST_F(VzInterface, JumpsIntoTheOpenRomsOwnCodeStopWithTheAddress) {
    enum How : uint8_t { CALL_NN, JP_NN, JP_HL, JP_IX };
    const struct {
        How how;
        uint16_t target;
        const char* why;
    } cases[] = {
        {CALL_NN, 0x1C96, "CALL into the monitor's code"},
        {CALL_NN, 0x1C00, "CALL of the band's first byte"},
        {CALL_NN, 0x28A6, "CALL of the band's last byte"},
        {JP_NN, 0x1C96, "JP"},
        {JP_HL, 0x1C96, "JP (HL)"},
        {JP_IX, 0x2000, "JP (IX)"},
    };
    for (const auto& c : cases) {
        bootOpenRom();
        putWord(PARAMETERS, c.target);
        machine.memoryImage[PARAMETERS + 2] = c.how;
        startProgram("enters_band");
        runFrames(3);
        expectTrapNamed(c.target, c.why);
    }
}

// Returns into the band are the ROM's own way back: G's call of a program that returns by RET,
// or by POP HL / JP (HL), ends at the prompt, and a frame hook's RET goes on every frame
// (FrameHookIsCalledOncePerFrame).
TEST_F(VzInterface, ReturnsIntoTheOpenRomsCodeAreNoTrap) {
    for (const char* program : {"greeting", "enters_band"}) {
        bootOpenRom();
        machine.memoryImage[PARAMETERS + 2] = 4; // enters_band: the computed return
        std::string error;
        ASSERT_TRUE(loadVzFile(
            machine,
            writeVzFile(program, TYPE_BASIC, 0x8000, PROGRAM_DIR "/" + std::string(program) + ".bin"), error))
            << error;
        runFrames(5);
        typeText("G 8000\n");
        runFrames(5);
        uint16_t named = 0;
        EXPECT_FALSE(takeRomTrap(machine, named)) << program << " " << hex(named);
        EXPECT_NE(screenText().find(">G 8000\n>|\n"), std::string::npos) << program << "\n" << screenText();
    }
}

// With a ROM file in place the trap opcode does nothing, even when the file is the open ROM
// itself; and the same opcode in a program in RAM never reaches the host.
TEST_F(VzInterface, OnlyTheBuiltInRomSignalsTheHost) {
    const std::filesystem::path romFile = std::filesystem::path(SCRATCH_DIR) / "open_rom_as_a_file.v20";
    std::filesystem::create_directories(romFile.parent_path());
    {
        std::ofstream out(romFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(openRomImage().data()),
                  static_cast<std::streamsize>(openRomImage().size()));
    }
    MachineFiles files;
    files.romPath = romFile.string();
    files.fontPath = (std::filesystem::path(SCRATCH_DIR) / "no_such_font.fnt").string();
    files.romFallback = openRomImage();
    files.fontFallback = openFontImage();
    powerOnMachine(machine, files);
    runFrames(10);
    putWord(PARAMETERS, 0x1AF8);
    startProgram("call_routine");
    runFrames(3);
    uint16_t named = 0;
    EXPECT_EQ(screenRow(1), "1AF8. SUPPLY VZROM.V20.");
    EXPECT_FALSE(takeRomTrap(machine, named));

    bootOpenRom();
    const uint8_t trapInRam[] = {0x21, 0xF8, 0x1A, 0xED, 0xFE, 0x18, 0xFE}; // LD HL,1AF8h; trap; JR $
    std::copy(std::begin(trapInRam), std::end(trapInRam), machine.memoryImage + 0x8000);
    machine.cpu.PC = 0x8000;
    runFrames(2);
    EXPECT_FALSE(takeRomTrap(machine, named));
}

} // namespace
