/*
 * Turns a typed line into stored bytes in stages. readTextUnits checks the characters and makes
 * units of them, decoding {XX} groups as raw units; enterLine then takes off a leading line number
 * and hands the rest to tokeniseText. That calls tokeniseStep until the units are used up, keeping
 * the EntryState between calls, so a line has to be walked in order from its start. The raw flag
 * set at the beginning is heeded by the later stages: a raw unit counts as no space, digit, quote
 * or keyword letter.
 */
#include "basic/tokeniser.h"

#include "basic/tokens.h"
#include "format/basic_program.h"

#include <cstdio>

namespace {

constexpr uint8_t capital(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// The token whose keyword the units spell from at, or 0.
uint8_t keywordAt(std::span<const TextUnit> units, std::size_t at, std::size_t& length) {
    for (std::size_t slot = 0; slot < BASIC_KEYWORDS.size(); ++slot) {
        const std::string_view keyword = BASIC_KEYWORDS[slot];
        // An empty slot has to be passed over: it would match anywhere with length 0, and the walk
        // through the line would stop advancing. The subtraction relies on at being inside units,
        // or it would wrap.
        if (keyword.empty() || keyword.size() > units.size() - at) continue;
        std::size_t i = 0;
        while (i < keyword.size() && !units[at + i].raw &&
               capital(units[at + i].byte) == static_cast<uint8_t>(keyword[i]))
            ++i;
        if (i == keyword.size()) {
            length = i;
            // The slot gives the token: RETURN is slot 18, so 0x80 + 18 = 0x92.
            return static_cast<uint8_t>(FIRST_TOKEN + slot);
        }
    }
    // 0 can stand for no match because tokens start at 0x80.
    return 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::size_t tokeniseStep(EntryState& state, std::span<const TextUnit> units, std::size_t at,
                         std::vector<uint8_t>& out) {
    const TextUnit unit = units[at];
    if (unit.raw) {
        out.push_back(unit.byte);
        return 1;
    }
    const uint8_t c = unit.byte;
    switch (state) {
    case EntryState::REMARK: break;
    case EntryState::STRING:
        if (c == '"') state = EntryState::STATEMENT;
        break;
    case EntryState::DATA_STRING:
        if (c == '"') state = EntryState::DATA;
        break;
    case EntryState::DATA:
        if (c == '"') state = EntryState::DATA_STRING;
        // A colon inside quotes does not get here, as the state is then DATA_STRING. The colon
        // itself is still stored, below the switch.
        if (c == ':') state = EntryState::STATEMENT;
        break;
    case EntryState::STATEMENT: {
        if (c == '"') {
            state = EntryState::STRING;
            break;
        }
        std::size_t length = 0;
        // `?` does not go through keywordAt, so its length of one unit is set here.
        const uint8_t token = c == '?' ? (length = 1, TOKEN_PRINT) : keywordAt(units, at, length);
        if (token == 0) {
            out.push_back(capital(c));
            return 1;
        }
        // One unit typed gives three bytes here: 3A 93 FB.
        if (token == TOKEN_APOSTROPHE) out.insert(out.end(), {':', TOKEN_REM});
        out.push_back(token);
        if (token == TOKEN_REM || token == TOKEN_APOSTROPHE) state = EntryState::REMARK;
        if (token == TOKEN_DATA) state = EntryState::DATA;
        // Counts units taken, not bytes stored: PRINT takes five units and stores one byte.
        return length;
    }
    }
    out.push_back(c);
    return 1;
}

std::vector<uint8_t> tokeniseText(std::span<const TextUnit> units) {
    std::vector<uint8_t> bytes;
    EntryState state = EntryState::STATEMENT;
    for (std::size_t at = 0; at < units.size();)
        at += tokeniseStep(state, units, at, bytes);
    return bytes;
}

bool readTextUnits(std::string_view text, std::vector<TextUnit>& units, TextProblem& problem) {
    units.clear();
    for (std::size_t at = 0; at < text.size();) {
        const auto column = static_cast<uint32_t>(at + 1);
        const auto c = static_cast<uint8_t>(text[at]);
        if (c == '{' && at + 3 < text.size() && text[at + 3] == '}' && hexDigit(text[at + 1]) >= 0 &&
            hexDigit(text[at + 2]) >= 0) {
            const auto byte = static_cast<uint8_t>(hexDigit(text[at + 1]) * 16 + hexDigit(text[at + 2]));
            if (byte == 0) {
                problem = {column, "{00} would end the line; a line cannot hold a 0 byte"};
                return false;
            }
            units.push_back({byte, true, column});
            // The column follows the text, not the units: in {1F}A the first unit is byte 31 at
            // column 1, and A is at column 5.
            at += 4;
            continue;
        }
        if (c < 0x20 || c > 0x7E) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", c);
            problem = {column,
                       std::string(c == '\t' ? "a tab" : "the byte 0x") + (c == '\t' ? "" : hex) +
                           " is no VZ character; write a VZ byte that is not printable ASCII as {XX}"};
            return false;
        }
        units.push_back({c, false, column});
        ++at;
    }
    return true;
}

bool enterLine(std::span<const TextUnit> units, EnteredLine& line, TextProblem& problem) {
    line = {};
    std::size_t at = 0;
    const auto isSpace = [&](std::size_t i) {
        return i < units.size() && !units[i].raw && units[i].byte == ' ';
    };
    const auto isDigit = [&](std::size_t i) {
        return i < units.size() && !units[i].raw && units[i].byte >= '0' && units[i].byte <= '9';
    };
    while (isSpace(at))
        ++at;
    if (isDigit(at)) {
        const uint32_t column = units[at].column;
        uint32_t number = 0;
        while (isDigit(at)) {
            number = number * 10 + (units[at].byte - '0');
            // Checked at each digit, so a long run of digits is refused before the number can grow
            // out of range. Leading zeros do no harm: 007 is 7.
            if (number > BASIC_HIGHEST_LINE_NUMBER) {
                problem = {column, "a line number is at most " + std::to_string(BASIC_HIGHEST_LINE_NUMBER)};
                return false;
            }
            ++at;
        }
        line.numbered = true;
        line.number = static_cast<uint16_t>(number);
        while (isSpace(at))
            ++at;
    }
    // With nothing after the number, the subspan is empty and so are the bytes.
    line.bytes = tokeniseText(units.subspan(at));
    return true;
}
