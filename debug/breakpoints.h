// Breakpoints and the quick test the machine's debugging hooks make on every access.
//
// Each kind has a bit map of the addresses (or ports) some breakpoint of that kind covers, so
// that an access nobody watches costs one bit test; only on a set bit is the list searched and
// the conditions evaluated. The maps are rebuilt whenever the list changes.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cpu.h"
#include "debug/expression.h"
#include "debug/memory_reader.h"

class SymbolTable;

enum class BreakKind : uint8_t { Execute, Read, Write, PortIn, PortOut, FrameInterrupt };

struct Breakpoint {
    BreakKind kind = BreakKind::Execute;
    uint16_t first = 0, last = 0;        // addresses or ports, both ends included
    std::optional<uint8_t> value;        // reads and writes: only when this byte is read or written
    std::optional<Expression> condition; // on the registers the caller of hit() passes
    bool enabled = true;
};

// "execution at 0x8000", "write of 0x20 to 0x7000-0x71FF", "port in 0x20", ... for messages.
std::string describeBreakpoint(const Breakpoint& breakpoint);

class BreakpointList {
  public:
    // Adds it and returns its index.
    size_t add(Breakpoint breakpoint);
    void remove(size_t index);
    void setEnabled(size_t index, bool enabled);
    const std::vector<Breakpoint>& all() const { return items; }
    bool empty() const { return items.empty(); }

    // The quick tests: whether any enabled breakpoint covers the address or port.
    bool mayHitExecute(uint16_t address) const { return execute[address]; }
    bool mayHitRead(uint16_t address) const { return read[address]; }
    bool mayHitWrite(uint16_t address) const { return write[address]; }
    bool mayHitPortIn(uint8_t port) const { return portIn[port]; }
    bool mayHitPortOut(uint8_t port) const { return portOut[port]; }
    bool watchesFrameInterrupt() const { return frameInterrupt; }
    // Whether any enabled breakpoint watches memory reads or writes or a port.
    bool watchesAccesses() const { return accesses; }

    // The first enabled breakpoint of the kind that covers the address (port), matches the value
    // where it names one, and whose condition holds; or null. Callers test mayHit... first.
    const Breakpoint* hit(BreakKind kind, uint16_t address, uint8_t value, const CpuState& cpu,
                          const MemoryReader& memory) const;

  private:
    void rebuild();
    std::vector<Breakpoint> items;
    std::bitset<65536> execute, read, write;
    std::bitset<256> portIn, portOut;
    bool frameInterrupt = false;
    bool accesses = false;
};

// The command-line form of a breakpoint of `kind`: `ADDR`, `A-B` (both ends included) or `PORT`,
// then for reads and writes optionally `=VALUE`, then optionally ` if CONDITION`, all in one
// argument. Addresses, ports and values are hexadecimal with or without a mark (8000, 0x8000,
// $8000, 8000h) or a symbol of the program. On failure, the message names the column.
std::optional<Breakpoint> parseBreakpoint(BreakKind kind, std::string_view text, const SymbolTable* symbols,
                                          std::string& error);
