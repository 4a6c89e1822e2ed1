// Line entry: a typed line turned into the bytes the BASIC stores, as its own line entry does.
//
// Outside strings, remarks and DATA, the first keyword of the token table that the text spells at
// a place becomes its token, wherever it stands (so a name may not hold a keyword: SCORE keeps
// S, C, the token of OR, E); `?` is PRINT; `'` is stored as `:`, REM's token and its own, so that
// a remark after a statement ends it; letters are made capitals, as the VZ's keyboard types only
// those. Numbers and everything else stay as text. Inside a string (to the closing quote or the
// line's end), after REM or `'` (to the line's end) and after DATA (to a colon outside quotes)
// nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One character of a line's text, or a byte written {XX} in a text file, which is stored as it is
// and changes nothing around it (it neither starts a string nor spells a keyword).
struct TextUnit {
    uint8_t byte = 0;
    bool raw = false;
    uint32_t column = 0; // where it starts in the text, from 1
};

// What line entry is inside of at a place of the line.
enum class EntryState : uint8_t { STATEMENT, STRING, DATA, DATA_STRING, REMARK };

// One piece of the line from units[at] on: appends its stored bytes to out, moves state on and
// returns how many units it took (at least one; at must be inside units).
std::size_t tokeniseStep(EntryState& state, std::span<const TextUnit> units, std::size_t at,
                         std::vector<uint8_t>& out);

// The stored bytes of a line's text (what follows its number), from the start of a statement.
std::vector<uint8_t> tokeniseText(std::span<const TextUnit> units);

struct TextProblem {
    uint32_t column = 0; // from 1
    std::string message;
};

// The characters of a line of a text file: printable ASCII, and {XX} (two hex digits) for any
// other byte but 0. A `{` that does not start such a group is itself. False with the problem at
// the first character the VZ has no code for.
bool readTextUnits(std::string_view text, std::vector<TextUnit>& units, TextProblem& problem);

struct EnteredLine {
    bool numbered = false;      // a line to store (or, with no bytes, to delete); else one to run
    uint16_t number = 0;        // its line number
    std::vector<uint8_t> bytes; // its text, tokenised
};

// A typed line: spaces, perhaps a line number and the spaces after it, then the text. False with
// the problem when the number is above the highest line number.
bool enterLine(std::span<const TextUnit> units, EnteredLine& line, TextProblem& problem);
