/*
 * Sets up the optional hardware at power-on and routes port reads and writes by port number, with
 * printing built on the same read and write functions and all state kept in VzMachine.
 */
#include "machine/hardware.h"

#include "machine/joysticks.h"
#include "machine/printer.h"
#include "machine/vz_machine.h"

#include <algorithm>

void powerOnHardware(VzMachine& m) {
    // One past the last RAM byte, so it needs more than 16 bits: with RAM up to 0xFFFF it is
    // 0x10000 and the fill below covers nothing.
    const uint32_t ramEnd = memorySizeInfo(m.hardware.memory).ramEnd;
    m.ramLength = ramEnd - RAM_START;
    std::fill(m.memoryImage + ramEnd, m.memoryImage + 0x10000, 0xFF);
    m.extendedVideo = ExtendedVideo{};
    m.graphicsPortWritten = false;
    std::fill_n(m.joysticksHeld, 2, 0);
}

uint8_t readHardwarePort(const VzMachine& m, uint16_t port) {
    if (isPrinterStatusPort(port) && m.host.printerCharacter != nullptr) return PRINTER_READY_STATUS;
    // With joystick 1 held up, port 0x2E has A0 low and reads 0xFE.
    return isJoystickPort(port) ? readJoystickPort(port, m.joysticksHeld) : 0xFF;
}

void writeHardwarePort(VzMachine& m, uint16_t port, uint8_t value) {
    if (isPrinterDataPort(port) && m.host.printerCharacter != nullptr) {
        m.host.printerCharacter(m.host.context, value);
        return;
    }
    if (!isGraphicsControlPort(port)) return;
    // Without the extended graphics the value is dropped and only the fact of the write is kept.
    if (m.hardware.extendedGraphics)
        writeGraphicsControl(m.extendedVideo, videoRam(m), value);
    else
        m.graphicsPortWritten = true;
}

void sendToPrinter(VzMachine& m, uint8_t character) {
    if (!printerBusy(readHardwarePort(m, PRINTER_STATUS_PORT)))
        writeHardwarePort(m, PRINTER_DATA_PORT, character);
}
