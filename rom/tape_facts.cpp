// Build-time tool: writes the VZ cassette format of format/cassette_record.h as pasmo equates in
// the open ROM's units, T-states of the emulated processor, so that the ROM's LOAD and SAVE take
// the timing and the record layout from the same place as every other tape tool.
//
//   pelmo_rom_tape_facts OUT.asm
#include "format/cassette_record.h"
#include "machine/machine_clock.h"

#include <cmath>
#include <cstdio>

namespace {

long tStates(double microseconds) {
    return std::lround(microseconds * static_cast<double>(T_STATES_PER_SECOND) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: pelmo_rom_tape_facts OUT.asm\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "; The VZ cassette format in T-states, written by pelmo_rom_tape_facts from\n"
                 "; format/cassette_record.h at build time.\n"
                 "TAPE_SHORT_HALF_T equ %ld\n"
                 "TAPE_LONG_HALF_T equ %ld\n"
                 "TAPE_PAUSE_T equ %ld\n"
                 "TAPE_LEADER_BYTE equ %d\n"
                 "TAPE_LEADER_COUNT equ %d\n"
                 "TAPE_SYNC_BYTE equ %d\n"
                 "TAPE_SYNC_COUNT equ %d\n"
                 "TAPE_TRAILER_COUNT equ %d\n"
                 "TAPE_NAME_LIMIT equ %d\n"
                 "TAPE_TYPE_BASIC equ %d\n"
                 "TAPE_TYPE_MACHINE_CODE equ %d\n",
                 tStates(SHORT_CYCLE_US / 2), tStates(LONG_CYCLE_US / 2), tStates(PAUSE_US), LEADER_BYTE,
                 LEADER_COUNT, SYNC_BYTE, SYNC_COUNT, TRAILER_COUNT, static_cast<int>(VZ_NAME_SIZE),
                 TYPE_BASIC, TYPE_MACHINE_CODE);
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || failed) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
