#include "host/rom_trap_notice.h"

#include "machine/rom_trap.h"

#include <cstdint>
#include <cstdio>

void noticeRomTrap() {
    static bool told = false;
    uint16_t address;
    if (!takeRomTrap(address) || told) return;
    told = true;
    std::fprintf(
        stderr,
        "pelmo: the program called the VZ system ROM at 0x%04X, which Pelmo's open ROM does not provide; "
        "supply vzrom.v20 (see README)\n",
        address);
}
