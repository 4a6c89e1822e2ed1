// The stderr line that explains a program stopped by the open ROM's trap (machine/rom_trap.h).
#pragma once

// Once per run, after a frame: names the VZ ROM address of the first trap the open ROM raised.
void noticeRomTrap();
