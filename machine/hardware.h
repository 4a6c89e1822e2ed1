// Where the optional hardware (hardware_options.h) meets the machine: what power-on does for it,
// and the hooks' slow paths. Its state is in VzMachine; the pieces themselves are pure functions
// in extended_graphics.h, joysticks.h, field_sync.h, memory_size.h and printer.h.
#pragma once

#include <cstdint>

struct VzMachine;

// Power-on of the optional hardware: the bank register, the joysticks released, and 255 in
// every byte where no RAM is fitted.
void powerOnHardware(VzMachine& m);

// The processor's port hooks beyond the plain machine's "255 in, nothing out".
uint8_t readHardwarePort(const VzMachine& m, uint16_t port);
void writeHardwarePort(VzMachine& m, uint16_t port, uint8_t value);

// A character sent to the printer as the open BASIC's LPRINT sends it: written to the data port
// once the status port reads ready, dropped while it reads busy, as it always does with no
// printer attached, so that printing never waits for a printer that is not there.
void sendToPrinter(VzMachine& m, uint8_t character);
