/*
 * Reports the first trap taken from hostMachine and stays silent afterwards.
 */
#include "host/rom_trap_notice.h"

#include "host/frame_loop.h"

#include <cstdint>
#include <cstdio>

void noticeRomTrap() {
    static bool told = false;
    uint16_t address;
    // takeRomTrap comes before the test of told, so it runs even after the notice.
    if (!takeRomTrap(hostMachine, address) || told) return;
    told = true;
    std::fprintf(
        stderr,
        "pelmo: the program called the VZ system ROM at 0x%04X, which Pelmo's open ROM does not provide; "
        "supply vzrom.v20 (see README)\n",
        address);
}
