#include "libretro/memory_maps.h"

#include "machine/vz_machine.h"

namespace {

// The ROM, read-only; the video memory; the RAM after it, as far as it is fitted. The keyboard
// and latch window between them is no memory.
retro::MemoryDescriptor memoryDescriptors[3];

} // namespace

void announceMemoryMaps(retro::EnvironmentFunction environment, VzMachine& m) {
    memoryDescriptors[0] = {retro::MEMDESC_CONST, m.memoryImage, 0, 0, 0, 0, ROM_SIZE, nullptr};
    memoryDescriptors[1] = {retro::MEMDESC_VIDEO_RAM,
                            m.memoryImage + VIDEO_RAM_START,
                            0,
                            VIDEO_RAM_START,
                            0,
                            0,
                            VIDEO_RAM_SIZE,
                            nullptr};
    memoryDescriptors[2] = {retro::MEMDESC_SYSTEM_RAM,
                            m.memoryImage + VIDEO_RAM_START + VIDEO_RAM_SIZE,
                            0,
                            VIDEO_RAM_START + VIDEO_RAM_SIZE,
                            0,
                            0,
                            m.ramLength - VIDEO_RAM_SIZE,
                            nullptr};
    retro::MemoryMap map{memoryDescriptors, 3};
    environment(retro::ENV_SET_MEMORY_MAPS, &map);
}

void* systemRam(VzMachine& m) {
    return m.memoryImage + RAM_START;
}

std::size_t systemRamSize(const VzMachine& m) {
    return m.ramLength;
}
