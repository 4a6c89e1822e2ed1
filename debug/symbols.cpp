/*
 * Loading turns a file into text, the text into lines and each line into one name and value, which
 * the table takes. The table holds two maps that must change together: a name has one entry by
 * name and one matching pair by address. Lookups by name use the first map, while exact and
 * nearest-below lookups by address use the second. Parsing writes to the caller's table as it
 * goes, so a failure part way leaves the earlier definitions in place.
 */
#include "debug/symbols.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "debug/disassembler.h"
#include "debug/number.h"

// A redefined name first loses its old address pair, so moving a label from 0x8000 to 0x9000
// leaves nothing of it at 0x8000. Redefining it with the same value puts it behind the other names
// of that address.
void SymbolTable::add(const std::string& name, uint16_t value) {
    const auto old = byName.find(name);
    if (old != byName.end()) {
        const auto [from, to] = byAddress.equal_range(old->second);
        for (auto entry = from; entry != to; ++entry)
            if (entry->second == name) {
                // Erasing invalidates the iterator, so the loop must end here; a name has only one
                // pair.
                byAddress.erase(entry);
                break;
            }
        old->second = value;
    } else {
        byName.emplace(name, value);
    }
    byAddress.emplace(value, name);
}

std::optional<uint16_t> SymbolTable::valueOf(std::string_view name) const {
    const auto found = byName.find(name);
    if (found == byName.end()) return std::nullopt;
    return found->second;
}

// The pointer leads into the table and holds until that name is added again.
const std::string* SymbolTable::nameAt(uint16_t address) const {
    const auto found = byAddress.lower_bound(address); // the first added of that address
    return found == byAddress.end() || found->first != address ? nullptr : &found->second;
}

std::optional<std::string> SymbolTable::describe(uint16_t address, uint16_t maxOffset) const {
    // With labels at 0x8000 and 0x8010, 0x8013 finds the one past it, steps back to 0x8010 and
    // gets offset 3.
    auto after = byAddress.upper_bound(address);
    // Covers an empty table and an address below the first label, where there is nothing to step
    // back to.
    if (after == byAddress.begin()) return std::nullopt;
    const uint16_t base = std::prev(after)->first;
    // Stepping back lands on the last name added at base; this search agrees with nameAt.
    const std::string& name = byAddress.lower_bound(base)->second; // the first added of that address
    const unsigned offset = address - base;
    if (offset > maxOffset) return std::nullopt;
    if (offset == 0) return name;
    return name + "+" +
           (offset < 0x100 ? hexByte(static_cast<uint8_t>(offset)) : hexWord(static_cast<uint16_t>(offset)));
}

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Setting bit 0x20 folds the case of letters only, which is enough for comparing with "equ".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// One definition line, comments and blanks already removed. On success name and value are set;
// on failure the message says what is wrong.
bool parseDefinition(std::string_view line, std::string& name, uint16_t& value, std::string& message) {
    size_t end = 0;
    // pasmo's anonymous local labels are numbers, so a leading digit is allowed in the name here.
    while (end < line.size() && isNameChar(line[end]))
        ++end;
    if (end == 0) {
        message = "expected a label name";
        return false;
    }
    name.assign(line.substr(0, end));
    std::string_view rest = line.substr(end);
    if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    rest = trimmed(rest);
    // The keyword needs a blank after it, so "x EQUAL 5" is refused. The rest is already trimmed,
    // so a bare "x EQU" gets the message about the missing '=' or EQU, whereas "x =" reports a
    // missing value.
    if (!rest.empty() && rest.front() == '=') {
        rest.remove_prefix(1);
    } else if (rest.size() > 3 && equalsIgnoringCase(rest.substr(0, 3), "equ") && isSpace(rest[3])) {
        rest.remove_prefix(3);
    } else {
        message = "expected '=' or EQU after '" + name + "'";
        return false;
    }
    rest = trimmed(rest);
    const std::optional<uint32_t> number = parseNumber(rest);
    if (!number) {
        message = rest.empty() ? "missing value of '" + name + "'"
                               : "'" + std::string(rest) + "' is not a number (0x1F, $1F, 1Fh or decimal)";
        return false;
    }
    // Checked before narrowing, since 0x10000 would otherwise become 0.
    if (*number > 0xFFFF) {
        message = "value of '" + name + "' is above 0xFFFF";
        return false;
    }
    value = static_cast<uint16_t>(*number);
    return true;
}

} // namespace

bool parseSymbols(std::string_view text, SymbolTable& table, SymbolFileError& error) {
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline takes all that remains, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        const size_t comment = line.find(';');
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        line = trimmed(line);
        if (line.empty()) continue;
        std::string name;
        uint16_t value = 0;
        if (!parseDefinition(line, name, value, error.message)) {
            error.line = lineNumber;
            return false;
        }
        // Numbered labels are dropped only after parsing, so a bad value on such a line is still
        // an error. A successful parse guarantees at least one character in the name.
        if (name[0] < '0' || name[0] > '9') table.add(name, value);
    }
    return true;
}

bool loadSymbolFile(const std::string& path, SymbolTable& table, SymbolFileError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {0, "cannot open the symbol file"};
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    // The input stream is tested, not the output: copying an empty file sets the failure bit on
    // `contents`, yet it counts as a file without symbols.
    if (in.bad()) {
        error = {0, "cannot read the symbol file"};
        return false;
    }
    return parseSymbols(contents.str(), table, error);
}

std::string describeSymbolFileError(const std::string& path, const SymbolFileError& error) {
    if (error.line == 0) return path + ": " + error.message;
    return path + ":" + std::to_string(error.line) + ": " + error.message;
}

std::optional<std::string> findSymbolFileBeside(const std::string& programPath) {
    static const char* const extensions[] = {".sym", ".symbols", ".lbl"};
    for (const char* extension : extensions) {
        std::filesystem::path candidate(programPath);
        candidate.replace_extension(extension);
        std::error_code ignored;
        // With the error code argument, a failed query means no such file instead of an exception.
        if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
    }
    return std::nullopt;
}
