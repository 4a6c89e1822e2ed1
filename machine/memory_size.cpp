/*
 * Looks up fitted RAM by size or name in MEMORY_SIZES and tests programs against it; programFits
 * relies on the table running from the smallest size to the full one.
 */
#include "machine/memory_size.h"

#include <cstdio>

const MemorySizeInfo& memorySizeInfo(MemorySize size) {
    for (const MemorySizeInfo& info : MEMORY_SIZES) {
        if (info.size == size) return info;
    }
    return MEMORY_SIZES[std::size(MEMORY_SIZES) - 1];
}

std::optional<MemorySize> memorySizeNamed(std::string_view name) {
    for (const MemorySizeInfo& info : MEMORY_SIZES) {
        if (info.name == name) return info.size;
    }
    return std::nullopt;
}

namespace {

bool within(const MemorySizeInfo& info, uint16_t start, std::size_t bodySize) {
    // ramEnd is exclusive: 0x800 bytes at 0x8800 end at 0x9000 and fit vz200, one byte more does
    // not.
    return info.size == MemorySize::Full || (start >= RAM_START && start + bodySize <= info.ramEnd);
}

} // namespace

bool programFits(MemorySize size, uint16_t start, std::size_t bodySize, std::string& reason) {
    const MemorySizeInfo& fitted = memorySizeInfo(size);
    if (within(fitted, start, bodySize)) return true;
    const MemorySizeInfo* needed = &MEMORY_SIZES[std::size(MEMORY_SIZES) - 1];
    for (const MemorySizeInfo& info : MEMORY_SIZES) {
        if (within(info, start, bodySize)) {
            needed = &info;
            break;
        }
    }
    char text[200];
    // The mask wraps the last address at 64 KB: 0x20 bytes from 0xFFF0 are shown as ending at
    // 0x000F.
    std::snprintf(text, sizeof text,
                  "the program fills 0x%04X-0x%04zX, outside the RAM of --memory %s (0x7000-0x%04X); it "
                  "needs --memory %s",
                  start, (start + bodySize - 1) & 0xFFFF, fitted.name, fitted.ramEnd - 1, needed->name);
    reason = text;
    return false;
}
