// The machine's state at a frame boundary as one record, and its file form (.vzs). What is saved
// is everything a frame depends on: the processor, RAM and the rest of the memory image above the
// ROM, the latch, the keyboard rows and key state, the time since power-on (its frame number),
// the open ROM's raised trap, the open BASIC's record, and the cassette player's and recorder's positions
// with the tape's name. The ROM and the character set are not saved, only their SHA-256 and name: a state
// restores over the images in force, and a caller warns when they differ (stateImageWarnings).
// What the rest of VzMachine holds is derived (glyph atlas, picture, the fitted RAM's length from
// the memory size), the frame's scratch (the latch log), the host's (callbacks), or follows the
// ROM in force (whether the trap is armed), or lasts a few instructions (a jump into the open ROM's
// code band on its way to the trap, rom_trap.h: a restore forgets it). The hardware options are the state's:
// they replace the running machine's.
//
// The file, all numbers little-endian:
//   "PELMOVZS"  magic, 8 bytes
//   u32         format version, STATE_FORMAT_VERSION
//   sections    in this order, each a 4-byte tag, a u32 length and that many bytes:
//     "HEAD"  machine name (u8 length, text: "VZ200/VZ300"), u64 frame number, ROM SHA-256 (32),
//             ROM name (u16 length, text), character set SHA-256 (32), its name (u16 length, text)
//     "OPTS"  the hardware options in force (hardware_options.h): extended graphics (u8 0/1),
//             field sync (u8 0/1), memory size (u8, MemorySize 0-4), speaker rule (u8, 0-1)
//     "CPU "  AF BC DE HL IX IY PC SP AF' BC' DE' HL' (u16 each), IFF (u8), I (u8),
//             cycles per frame (i32), cycle budget (i32): 34 bytes
//     "MEM "  the memory image from 0x4000 to 0xFFFF: 49152 bytes
//     "PORT"  output latch (u8), keyboard rows 0-7 (8), host key state (256), cassette output
//             driven since power-on (u8 0/1), trap raised (u8 0/1), trap address (u16),
//             joysticks held (2), port 0x20 written without extended graphics (u8 0/1)
//     "XVID"  the extended graphics' control register (u8) and its four video banks (8192)
//     "TAPE"  tape file name (u16 length, text, empty for none), playing (u8 0/1), emulated time
//             of its first sample (i64), cassette output samples recorded so far (i64)
//     "BASC"  optional, only when the open ROM has entered its BASIC since power-on: the
//             interpreter's record outside RAM (open_basic.h); a state without it reads as a
//             machine whose BASIC has not started
//     "SESS"  optional, only when the session around the machine has something under way (a load
//             due, text being typed, a tape waiting for its cue): its bytes, which the session
//             (session/session_state.h) writes and reads; a state without it reads as before
//     "END "  CRC-32 of every byte before this section's tag (u32)
// Nothing may follow. A reader refuses another magic, another machine, a newer version, a
// missing, extra, misplaced or wrongly sized section, a bad CRC and values out of range, so
// that a file that reads is one that writes back byte for byte.
#pragma once

#include "machine/checksums.h"
#include "machine/hardware_options.h"
#include "machine/vz_machine.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint32_t STATE_FORMAT_VERSION = 1;
constexpr char STATE_MACHINE_NAME[] = "VZ200/VZ300";
constexpr int STATE_MEMORY_START = ROM_SIZE;
constexpr std::size_t STATE_MEMORY_SIZE = 65536 - STATE_MEMORY_START;
constexpr std::size_t STATE_NAME_LIMIT = 4096;       // longest ROM, font or tape name
constexpr std::size_t STATE_SESSION_LIMIT = 1 << 18; // largest session part
// No valid state comes near this; a larger file is refused before it is read.
constexpr std::size_t STATE_FILE_LIMIT = 1 << 20;

// Where the cassette player and recorder stand; kept by the host, which owns both.
struct CassettePosition {
    std::string tapeName; // the --tape file, empty for none
    bool playing = false;
    int64_t startTime = 0;       // CassettePlayer::startTime
    int64_t recordedSamples = 0; // samples of the cassette output written to --record so far
};

// Everything saved but the memory and the extended video: what the rewind history keeps whole
// with every entry.
struct MachineRegisters {
    int64_t frameNumber = 0; // frames since power-on
    CpuState cpu{};
    uint8_t outputLatch = 0;
    uint8_t keyboardRows[8]{};
    uint8_t keyState[256]{};
    bool cassetteOutOn = false;
    bool romTrapRaised = false;
    uint16_t romTrapAddress = 0;
    HardwareOptions hardware;
    uint8_t joysticksHeld[2]{};
    bool graphicsPortWritten = false;
    OpenBasicState basic;
};

void captureRegisters(const VzMachine& m, MachineRegisters& registers);
// Puts them back; the memory and the picture are the caller's.
void restoreRegisters(VzMachine& m, const MachineRegisters& registers);

struct MachineState {
    Sha256 romSha{};
    std::string romName;
    Sha256 fontSha{};
    std::string fontName;
    MachineRegisters registers;
    std::array<uint8_t, STATE_MEMORY_SIZE> memory{};
    ExtendedVideo extendedVideo;
    CassettePosition tape;
    std::vector<uint8_t> sessionPart; // the "SESS" section's bytes; empty: none
};

// The machine's state at a frame boundary; romName and fontName say where its images came from.
MachineState saveMachineState(const VzMachine& m, const std::string& romName, const std::string& fontName,
                              const CassettePosition& tape);
// Puts a state into the machine whole (it cannot fail: every check was made when it was read)
// and composes the picture it shows. ROM, character set and host stay as they are.
void restoreMachineState(VzMachine& m, const MachineState& state);

// The file form.
std::vector<uint8_t> writeStateBytes(const MachineState& state);
// All or nothing: state changes only when the whole file reads; else error says why.
bool readStateBytes(std::span<const uint8_t> bytes, MachineState& state, std::string& error);

// One line each for a ROM or character set of the state that differs from the machine's,
// naming both, e.g. "saved with ROM vzrom.v20 (SHA-256 1a2b3c4d...), running open ROM (...)".
std::vector<std::string> stateImageWarnings(const VzMachine& m, const MachineState& state,
                                            const std::string& romName, const std::string& fontName);

// Files: name is what the error calls the file. A write goes to a temporary beside the file and
// is renamed over it, so a failed write leaves an earlier state whole.
bool readStateFile(const std::string& path, MachineState& state, std::string& error);
bool writeStateFile(const std::string& path, const MachineState& state, std::string& error);

// A file ending in .vzs (any case) is a state, not a program.
bool isStateFileName(const std::string& path);

std::string shaText(const Sha256& sha);
