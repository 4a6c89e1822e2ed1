// The machine's memory as the front end may read it: the memory map it is told of
// (SET_MEMORY_MAPS, for cheats, achievements and its memory reads), and the system RAM.
#pragma once

#include "libretro/libretro_api.h"

#include <cstddef>

struct VzMachine;

// Tells the front end where the ROM, the video memory and the RAM of this machine are; again after
// each power-on, since the fitted RAM follows the memory size.
void announceMemoryMaps(retro::EnvironmentFunction environment, VzMachine& m);

// The system RAM: the video memory and the fitted RAM after it, from 0x7000 on.
void* systemRam(VzMachine& m);
std::size_t systemRamSize(const VzMachine& m);
