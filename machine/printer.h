// The printer interface: the program writes a character to the data port, which latches it and
// strobes it into the printer, and reads the printer's busy line on bit 0 of the status port.
//
// Which level of the busy bit means busy is not known for the VZ: it is taken as 1, so that the
// plain machine, whose every port reads 255, has a printer that is always busy rather than one
// that takes characters no one sees. A printer is attached when the host takes its characters
// (MachineHost::printerCharacter); it takes each at once, so it reads ready (0xFE) whenever asked.
#pragma once

#include <cstdint>

constexpr uint8_t PRINTER_DATA_PORT = 0x0E;
constexpr uint8_t PRINTER_STATUS_PORT = 0x00;
constexpr uint8_t PRINTER_BUSY = 0x01; // the status bit that is set while the printer is busy
constexpr uint8_t PRINTER_READY_STATUS = 0xFF & ~PRINTER_BUSY;

// The ports decode on the low byte of the port address, as the joysticks' do.
constexpr bool isPrinterDataPort(uint16_t port) {
    return (port & 0xFF) == PRINTER_DATA_PORT;
}
constexpr bool isPrinterStatusPort(uint16_t port) {
    return (port & 0xFF) == PRINTER_STATUS_PORT;
}
constexpr bool printerBusy(uint8_t status) {
    return (status & PRINTER_BUSY) != 0;
}
