// Small VZ programs of the tests' own, as program files.
#pragma once

#include <cstdint>
#include <vector>

// A VZ program file of the body at start.
std::vector<uint8_t> vzFile(uint8_t type, uint16_t start, const std::vector<uint8_t>& body);

// probe.vz, machine code at 0x8000: in graphics mode, over and over, shows the eight keyboard rows
// and the four joystick ports in the top display row (0x7000-0x700B) as they read now, and swings
// the speaker's two bits against each other between the rounds.
std::vector<uint8_t> probeProgram();
