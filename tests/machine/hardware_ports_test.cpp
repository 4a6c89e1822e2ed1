#include "machine_fixture.h"

#include "machine/address_space.h"
#include "machine/field_sync.h"
#include "machine/hardware_options.h"
#include "machine/joysticks.h"
#include "machine/power_on.h"
#include "machine/printer.h"
#include "machine/vz_bus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

uint16_t word(uint16_t address) {
    return static_cast<uint16_t>(machine.memoryImage[address] | machine.memoryImage[address + 1] << 8);
}

using HardwarePorts = MachineTest;

// The joy_read program reads the ports real games read, and every group at once; a held input
// reads 0 on its bit of its own group, the arm buttons on bit 4 of theirs.
TEST_F(HardwarePorts, JoystickBitsReadBackThroughThePorts) {
    struct Case {
        const char* name;
        uint8_t held1, held2;
        uint8_t port2E, port2D, port2B, port27, port20;
    } cases[] = {
        {"nothing held", 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {"stick 1 up and fire", JOY_UP | JOY_FIRE, 0, 0xEE, 0xFF, 0xFF, 0xFF, 0xEE},
        {"stick 1 down, right and arm", JOY_DOWN | JOY_RIGHT | JOY_ARM, 0, 0xF5, 0xEF, 0xFF, 0xFF, 0xE5},
        {"stick 2 left", 0, JOY_LEFT, 0xFF, 0xFF, 0xFB, 0xFF, 0xFB},
        {"stick 2 arm, stick 1 left", JOY_LEFT, JOY_ARM, 0xFB, 0xFF, 0xFF, 0xEF, 0xEB},
    };
    for (const Case& c : cases) {
        powerOnForTest();
        startProgram("joy_read", 0x8000);
        machine.joysticksHeld[0] = c.held1;
        machine.joysticksHeld[1] = c.held2;
        runFrame(machine);
        EXPECT_EQ(machine.memoryImage[0x9000], c.port2E) << c.name;
        EXPECT_EQ(machine.memoryImage[0x9001], c.port2D) << c.name;
        EXPECT_EQ(machine.memoryImage[0x9002], c.port2B) << c.name;
        EXPECT_EQ(machine.memoryImage[0x9003], c.port27) << c.name;
        EXPECT_EQ(machine.memoryImage[0x9004], c.port20) << c.name;
    }
    const uint8_t held[2] = {JOY_STICK_AND_FIRE | JOY_ARM, JOY_STICK_AND_FIRE | JOY_ARM};
    EXPECT_EQ(readJoystickPort(0x2F, held), 0xFF) << "no group selected";
    EXPECT_EQ(readJoystickPort(0x30, held), 0xE0) << "only the low four address bits select";
}

// Only ports 0x20-0x2F (by their low byte) are the joysticks': every other input reads 255 however
// much is held.
TEST_F(HardwarePorts, OnlyPorts20To2FAreTheJoysticks) {
    struct Case {
        uint16_t port;
        uint8_t value;
    } cases[] = {
        {0x0020, 0xE0}, {0x002E, 0xE0}, {0x012E, 0xE0}, {0x002F, 0xFF}, {0x001F, 0xFF},
        {0x0030, 0xFF}, {0x003E, 0xFF}, {0x00A0, 0xFF}, {0x0060, 0xFF}, {0x0000, 0xFF},
    };
    machine.joysticksHeld[0] = machine.joysticksHeld[1] = JOY_STICK_AND_FIRE | JOY_ARM;
    for (const Case& c : cases)
        EXPECT_EQ(readPort(c.port), c.value) << std::hex << "port " << c.port;
}

// A program's own measure of the field-sync pulse: after the falling edge it counts passes of a
// 38 T-state loop while bit 7 stays low. The pulse is about 2 ms, some 7,000 T-states.
TEST_F(HardwarePorts, AProgramMeasuresTheFieldSyncPulse) {
    const uint8_t program[] = {
        0xF3,             // DI
        0x3A, 0x00, 0x68, // high: LD A,(6800h)
        0xE6, 0x80,       //       AND 80h
        0x28, 0xF9,       //       JR Z,high
        0x3A, 0x00, 0x68, // low:  LD A,(6800h)
        0xE6, 0x80,       //       AND 80h
        0x20, 0xF9,       //       JR NZ,low
        0x21, 0x00, 0x00, //       LD HL,0
        0x23,             // count: INC HL
        0x3A, 0x00, 0x68, //       LD A,(6800h)
        0xE6, 0x80,       //       AND 80h
        0x28, 0xF8,       //       JR Z,count
        0x22, 0x00, 0x90, //       LD (9000h),HL
        0x18, 0xFE,       //       JR $
    };
    machine.hardware.fieldSync = true;
    powerOnForTest();
    std::copy(std::begin(program), std::end(program), machine.memoryImage + 0x8000);
    machine.cpu.PC = 0x8000;
    for (int frame = 0; frame < 3; ++frame)
        runFrame(machine);
    const int passes = word(0x9000);
    EXPECT_GE(passes * 38, 6900) << passes << " passes";
    EXPECT_LE(passes * 38, 7100) << passes << " passes";
}

// The field_sync program counts one falling edge per frame with the option, and never gets past
// its first wait without it (bit 7 stays 0).
TEST_F(HardwarePorts, FieldSyncFallsOncePerFrame) {
    machine.hardware.fieldSync = true;
    powerOnForTest();
    startProgram("field_sync", 0x8000);
    for (int frame = 1; frame <= 20; ++frame) {
        runFrame(machine);
        EXPECT_EQ(word(0x9000), frame - 1) << "after frame " << frame;
    }

    machine.hardware.fieldSync = false;
    powerOnForTest();
    startProgram("field_sync", 0x8000);
    for (int frame = 0; frame < 5; ++frame)
        runFrame(machine);
    EXPECT_EQ(word(0x9000), 0);
    EXPECT_EQ(readMemory(0x6800) & FIELD_SYNC_BIT, 0);
}

TEST_F(HardwarePorts, FieldSyncIsLowForItsPulseAfterTheInterrupt) {
    EXPECT_EQ(fieldSyncBit(0), 0);
    EXPECT_EQ(fieldSyncBit(FIELD_SYNC_LOW_T_STATES - 1), 0);
    EXPECT_EQ(fieldSyncBit(FIELD_SYNC_LOW_T_STATES), FIELD_SYNC_BIT);
    EXPECT_EQ(fieldSyncBit(T_STATES_PER_FRAME + 10), FIELD_SYNC_BIT) << "the frame's last instruction";
}

// A program that prints through the port: with a printer attached its characters reach the host
// as it writes them; with none the status reads 255, busy, and the program waits, as on a VZ with
// no printer.
TEST_F(HardwarePorts, TheProgramPrintsThroughThePrinterPort) {
    struct Printed {
        std::string characters;
    };
    for (const bool attached : {true, false}) {
        powerOnForTest();
        Printed printed;
        machine.host.context = &printed;
        if (attached) {
            machine.host.printerCharacter = [](void* context, uint8_t c) {
                static_cast<Printed*>(context)->characters += static_cast<char>(c);
            };
        }
        startProgram("print_text", 0x8000);
        runFrame(machine);
        EXPECT_EQ(printed.characters, attached ? "HI\r" : "") << "attached " << attached;
        EXPECT_EQ(VzBus{machine}.in(PRINTER_STATUS_PORT), attached ? PRINTER_READY_STATUS : 0xFF);
        EXPECT_EQ(printerBusy(VzBus{machine}.in(0x0100)), !attached) << "the low byte decodes";
        EXPECT_EQ(VzBus{machine}.in(0x01), 0xFF) << "only port 0x00 is the printer's status";
        sendToPrinter(machine, 'X');
        EXPECT_EQ(printed.characters, attached ? "HI\rX" : "") << "the BASIC's way drops it while busy";
        machine.host = MachineHost{};
    }
}

} // namespace
