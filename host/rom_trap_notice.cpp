/*
 * Polls the machine for a trap and shows one notice for the first.
 */
#include "host/rom_trap_notice.h"

#include "host/frame_loop.h"
#include "host/notices.h"

#include <cstdint>
#include <cstdio>

void noticeRomTrap() {
    static bool told = false;
    uint16_t address;
    // The trap is taken even after the notice was told; address is read only when one was taken.
    if (!takeRomTrap(hostMachine, address) || told) return;
    told = true;
    char text[160];
    std::snprintf(text, sizeof text,
                  "the program called the VZ system ROM at 0x%04X, which Pelmo's open ROM does not provide; "
                  "supply vzrom.v20 (see README)",
                  address);
    showNotice(text);
}
