// The program's labels: read from an assembler's symbol file, looked up by name (expressions,
// breakpoint addresses) and by address (the disassembly, "print_line+0x3").
//
// Accepted lines, one definition each, `;` starting a comment, blank lines skipped:
//   name = value        name: equ value        name EQU value        name: EQU value
// pasmo's symbol output (`pasmo --alocal` / `-d` / `--public` with a symbol file) is the third
// form, `print_line	EQU 08008H`. Values are numbers as debug/number.h reads them, up to 0xFFFF.
// Names that start with a digit are pasmo's numbering of anonymous local labels (00000000) and are
// left out: no assembler takes such a name, so nobody could type it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class SymbolTable {
  public:
    // A later definition of a name replaces the earlier; of several names for one address, the
    // first added is the one the disassembly shows.
    void add(const std::string& name, uint16_t value);
    std::optional<uint16_t> valueOf(std::string_view name) const;
    // The name defined as exactly this address, or null.
    const std::string* nameAt(uint16_t address) const;
    // The nearest name at or below the address within maxOffset: "name" or "name+0x3".
    std::optional<std::string> describe(uint16_t address, uint16_t maxOffset = 0xFF) const;
    size_t size() const { return byName.size(); }

  private:
    std::map<std::string, uint16_t, std::less<>> byName;
    std::multimap<uint16_t, std::string> byAddress; // names of one address in the order added
};

struct SymbolFileError {
    int line = 0; // 1-based; 0 when the file could not be read
    std::string message;
};

// Adds every definition of `text` to `table`; on the first bad line, stops and reports it (the
// definitions before it stay added).
bool parseSymbols(std::string_view text, SymbolTable& table, SymbolFileError& error);
bool loadSymbolFile(const std::string& path, SymbolTable& table, SymbolFileError& error);
// "FILE:LINE: MESSAGE", or "FILE: MESSAGE" when the file could not be read.
std::string describeSymbolFileError(const std::string& path, const SymbolFileError& error);

// The symbol file beside a program: for game.vz, the first of game.sym, game.symbols, game.lbl
// that exists as a regular file. Nothing when there is none.
std::optional<std::string> findSymbolFileBeside(const std::string& programPath);
