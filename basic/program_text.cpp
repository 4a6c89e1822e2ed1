/*
 * Lists a stored program as text, and turns typed text into a stored program or a whole program
 * file. Listing copies the lines out of memory first and then words each one. The other way, text
 * lines are tokenised one at a time into a map by line number, and only the finished map is linked
 * into bytes, since each link depends on the sizes of the lines before it. The file is that result
 * behind an encoded header. Nothing is kept between calls.
 */
#include "basic/program_text.h"

#include "basic/lister.h"
#include "basic/stored_program.h"
#include "basic/tokeniser.h"
#include "format/basic_program.h"
#include "format/vz_program_file.h"

#include <map>

ProgramListing listProgram(std::span<const uint8_t> memory, uint16_t start) {
    const StoredProgram program = readStoredProgram(memory, start);
    ProgramListing listing;
    for (const StoredLine& line : program.lines) {
        listing.text += std::to_string(line.number) + " " + listTextLine(line.bytes) + "\n";
        if (line.bytes.empty()) listing.emptyLines.push_back(line.number);
    }
    listing.damage = program.damage;
    return listing;
}

bool tokeniseProgram(std::string_view text, uint16_t start, std::vector<uint8_t>& program,
                     ProgramTextProblem& problem) {
    // Sorted by number, so text lines may come in any order and linkProgram still gets them
    // rising.
    std::map<uint16_t, std::vector<uint8_t>> lines;
    std::size_t lineNumber = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // One past the newline: a newline at the very end leaves at equal to the size, so no extra
        // line is read.
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        std::vector<TextUnit> units;
        TextProblem textProblem;
        EnteredLine entered;
        if (!readTextUnits(line, units, textProblem) || !enterLine(units, entered, textProblem)) {
            problem = {lineNumber, textProblem.column, textProblem.message};
            return false;
        }
        // The column is that of the first character that is not a space: two spaces before PRINT
        // give column 3.
        if (!entered.numbered) {
            problem = {lineNumber, static_cast<uint32_t>(line.find_first_not_of(' ') + 1),
                       "a line of a program starts with its line number"};
            return false;
        }
        if (entered.bytes.empty())
            lines.erase(entered.number);
        else
            lines[entered.number] = std::move(entered.bytes);
    }
    std::vector<uint8_t> linked = linkProgram(lines, start);
    // Even a program of no lines has its two-byte end marker, so an empty result can only mean
    // that it did not fit. The problem then names the last line of the text, as no single line is
    // at fault.
    if (linked.empty()) {
        problem = {lineNumber, 1, "the program does not fit in memory"};
        return false;
    }
    // The caller's program is replaced only here, after the last check that can fail.
    program = std::move(linked);
    return true;
}

bool tapeNameValid(std::string_view tapeName) {
    if (tapeName.size() > VZ_NAME_SIZE) return false;
    for (const char c : tapeName) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool programFileFromText(std::string_view text, std::string_view tapeName, std::vector<uint8_t>& file,
                         ProgramTextProblem& problem) {
    std::vector<uint8_t> program;
    if (!tokeniseProgram(text, BASIC_PROGRAM_START, program, problem)) return false;
    VzHeader header{VZ_MAGIC_ZERO, {}, TYPE_BASIC, BASIC_PROGRAM_START};
    // A name shorter than the field leaves the zeros it was initialised with behind it; a longer
    // one is cut.
    for (std::size_t i = 0; i < tapeName.size() && i < VZ_NAME_SIZE; ++i)
        header.name[i] = static_cast<uint8_t>(tapeName[i]);
    const auto head = encodeVzHeader(header);
    file.assign(head.begin(), head.end());
    file.insert(file.end(), program.begin(), program.end());
    return true;
}

bool namesProgramText(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    // Setting bit 0x20 turns a capital into its small letter, so 'B' (0x42) compares as 'b'
    // (0x62).
    return end[0] == '.' && (end[1] | 0x20) == 'b' && (end[2] | 0x20) == 'a' && (end[3] | 0x20) == 's';
}

std::string tapeNameForTextFile(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes: "games/maze.v2.bas" gives "MAZE.V2". A dot in first place is
    // kept, or ".bas" would give an empty name.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    std::string tapeName;
    for (const char c : name.substr(0, VZ_NAME_SIZE))
        tapeName += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c < 0x20 || c > 0x7E ? '_' : c;
    return tapeName;
}
