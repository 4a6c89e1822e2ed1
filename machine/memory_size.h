// The RAM a machine has fitted from 0x7000 on: the VZ200's, the VZ300's, either with the 16 KB
// expansion module after its own, or all of it up to 0xFFFF (the plain machine). Where no RAM is
// fitted, reads return 255 and writes are lost.
#pragma once

#include "machine/hardware_options.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MemorySizeInfo {
    MemorySize size;
    const char* name; // as --memory takes it
    uint32_t ramEnd;  // first address past the fitted RAM
};

// In order of size; the VZ200's 8 KB is not known exactly.
inline constexpr MemorySizeInfo MEMORY_SIZES[] = {
    {MemorySize::Vz200, "vz200", 0x9000},
    {MemorySize::Vz300, "vz300", 0xB800},
    {MemorySize::Vz200Plus16k, "vz200+16k", 0xD000},
    {MemorySize::Vz300Plus16k, "vz300+16k", 0xF800},
    {MemorySize::Full, "full", 0x10000},
};

constexpr uint16_t RAM_START = 0x7000;

const MemorySizeInfo& memorySizeInfo(MemorySize size);
std::optional<MemorySize> memorySizeNamed(std::string_view name);

// Whether a program body of bodySize bytes at start lies within the fitted RAM; any program fits
// the full machine, whose loader writes anywhere. When it does not, the reason names the span and
// the smallest size that holds it.
bool programFits(MemorySize size, uint16_t start, std::size_t bodySize, std::string& reason);
