// Small files the host tests run pelmo on, written by the tests themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A VZ program file: the 24-byte header (magic, name, type, start address) and the body.
std::vector<uint8_t> vzFile(uint8_t type, uint16_t start, const std::vector<uint8_t>& body);

// keys.vz, machine code at 0x8000: graphics mode, video memory cleared, then for ever ANDs each
// of the eight keyboard rows into one byte of the top display row (0x7000-0x7007). The picture
// therefore shows every matrix position that was down at any time since the program started,
// whatever the timing of the presses and whichever ROM ran before it.
std::vector<uint8_t> keyMatrixProgram();

// A 17-byte ROM (the rest reads 255) that fills the text screen with the codes 0-255 twice and
// then loops, and a character generator whose every glyph row is a different pattern.
std::vector<uint8_t> codeChartRom();
std::vector<uint8_t> patternFont();

// The body of a machine-code program at 0x8000: DI / LD A,01h / loop: LD (6800h),A / XOR 21h /
// LD B,200 / DJNZ $ / JR loop: the speaker's two sides in turn, one half cycle every
// TONE_HALF_CYCLE T-states (about 1092 Hz).
std::vector<uint8_t> toneProgramBody();
constexpr double TONE_HALF_CYCLE = 13 + 7 + 7 + 8 * 200 + 12;

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
