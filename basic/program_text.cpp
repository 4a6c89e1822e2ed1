#include "basic/program_text.h"

#include "basic/lister.h"
#include "basic/stored_program.h"
#include "basic/tokeniser.h"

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
    std::map<uint16_t, std::vector<uint8_t>> lines;
    std::size_t lineNumber = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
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
    if (linked.empty()) {
        problem = {lineNumber, 1, "the program does not fit in memory"};
        return false;
    }
    program = std::move(linked);
    return true;
}
