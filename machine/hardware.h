// Where the optional hardware (hardware_options.h) meets the machine: its state, what power-on
// does for it, and the hooks' slow paths. The pieces themselves are pure functions in
// extended_graphics.h, joysticks.h, field_sync.h and memory_size.h.
#pragma once

#include <cstdint>

// Bytes of fitted RAM from 0x7000 on; writes at or past 0x7000 + ramLength are lost.
extern uint32_t ramLength;

// Power-on of the optional hardware: the bank register, the joysticks released, and 255 in
// every byte where no RAM is fitted.
void powerOnHardware(uint8_t* memory);

// The processor's port hooks beyond the plain machine's "255 in, nothing out".
uint8_t readHardwarePort(uint16_t port);
void writeHardwarePort(uint16_t port, uint8_t value);
