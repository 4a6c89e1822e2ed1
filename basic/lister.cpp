/*
 * Turns the stored bytes of a BASIC line, tokens included, back into text in two ways.
 * listTextLine gives text that line entry reads back as the same bytes: listCarefully writes a
 * keyword or plain character only where a trial with tokeniseStep confirms it, and a {XX} escape
 * elsewhere. The finished text is then entered as a whole, and a line that does not match is
 * written in escapes throughout. listScreenLine makes no such trial: it spells out the tokens of
 * statements and passes other bytes on unchanged, unprintable ones too.
 */
#include "basic/lister.h"

#include "basic/tokeniser.h"
#include "basic/tokens.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// The longest keyword, and so the furthest line entry looks ahead from a place.
constexpr std::size_t LOOKAHEAD = 8;

bool printable(uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

bool hexDigitByte(uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F') || (byte >= 'a' && byte <= 'f');
}

void appendEscape(std::string& text, uint8_t byte) {
    std::array<char, 8> escape{};
    std::snprintf(escape.data(), escape.size(), "{%02X}", byte);
    text += escape.data();
}

// Whether line entry, in state, reads candidate (followed by the plain text of the bytes after the
// covered ones) as exactly the covered bytes. A later byte that ends up written {XX} only cuts a
// keyword short, so a keyword found here with the plain text after it is there in the real text
// too: the test never lets through a character that line entry would read otherwise.
bool readsBack(EntryState state, std::string_view candidate, std::span<const uint8_t> covered,
               std::span<const uint8_t> after) {
    // The state is a copy, so trying a candidate that is refused leaves the caller's state as it
    // was.
    std::vector<TextUnit> units;
    for (const char c : candidate)
        units.push_back({static_cast<uint8_t>(c), false, 0});
    for (std::size_t i = 0; i < after.size() && i < LOOKAHEAD; ++i) {
        const std::string_view keyword = keywordOf(after[i]);
        if (!keyword.empty()) {
            for (const char c : keyword)
                units.push_back({static_cast<uint8_t>(c), false, 0});
        } else {
            units.push_back({after[i], !printable(after[i]), 0});
        }
    }
    std::vector<uint8_t> out;
    std::size_t taken = 0;
    // A step can take more units than the candidate has, when its letters begin a keyword that
    // runs on into the bytes after. With PRINT stored as five plain letters, the step at P takes 5
    // units instead of 1, so P is refused and listed as {50}.
    while (taken < candidate.size())
        taken += tokeniseStep(state, units, taken, out);
    return taken == candidate.size() && out.size() == covered.size() &&
           std::equal(out.begin(), out.end(), covered.begin());
}

std::string listCarefully(std::span<const uint8_t> bytes) {
    std::string text;
    EntryState state = EntryState::STATEMENT;
    for (std::size_t at = 0; at < bytes.size();) {
        const uint8_t byte = bytes[at];
        struct Candidate {
            std::string_view text;
            std::size_t covers;
        };
        // Two places are enough: at most one keyword, tried first, and the byte as a plain
        // character.
        std::array<Candidate, 2> candidates{};
        std::size_t count = 0;
        const bool statement = state == EntryState::STATEMENT;
        if (statement && at + 2 < bytes.size() && byte == ':' && bytes[at + 1] == TOKEN_REM &&
            bytes[at + 2] == TOKEN_APOSTROPHE)
            candidates[count++] = {keywordOf(TOKEN_APOSTROPHE), 3};
        else if (statement && !keywordOf(byte).empty())
            candidates[count++] = {keywordOf(byte), 1};
        const char plain = static_cast<char>(byte);
        // Four stored characters such as {41} would be read as one escaped byte, so their brace is
        // listed as {7B}, giving {7B}41}.
        const bool startsEscape = byte == '{' && at + 3 < bytes.size() && hexDigitByte(bytes[at + 1]) &&
                                  hexDigitByte(bytes[at + 2]) && bytes[at + 3] == '}';
        // A space at the very start becomes {20}, which keeps it apart from the space after the
        // line number.
        if (printable(byte) && !startsEscape && !(at == 0 && byte == ' '))
            candidates[count++] = {{&plain, 1}, 1};
        bool listed = false;
        for (std::size_t i = 0; i < count && !listed; ++i) {
            const Candidate& candidate = candidates[i];
            if (!readsBack(state, candidate.text, bytes.subspan(at, candidate.covers),
                           bytes.subspan(at + candidate.covers)))
                continue;
            // Runs the accepted text again, now on the real state, so that the next byte is judged
            // as line entry would meet it, inside a string for example.
            std::vector<TextUnit> units;
            for (const char c : candidate.text)
                units.push_back({static_cast<uint8_t>(c), false, 0});
            std::vector<uint8_t> ignored;
            for (std::size_t taken = 0; taken < units.size();)
                taken += tokeniseStep(state, units, taken, ignored);
            text += candidate.text;
            at += candidate.covers;
            listed = true;
        }
        if (!listed) {
            appendEscape(text, byte);
            ++at;
        }
    }
    return text;
}

} // namespace

std::string listTextLine(std::span<const uint8_t> bytes) {
    std::string text = listCarefully(bytes);
    // The test above is sure; this one costs little and makes the promise whatever comes.
    std::vector<TextUnit> units;
    TextProblem problem;
    EnteredLine line;
    // The line number 0 is there only for the entry; the four-iterator comparison also fails when
    // the lengths differ.
    if (readTextUnits("0 " + text, units, problem) && enterLine(units, line, problem) &&
        std::equal(line.bytes.begin(), line.bytes.end(), bytes.begin(), bytes.end()))
        return text;
    text.clear();
    for (const uint8_t byte : bytes)
        appendEscape(text, byte);
    return text;
}

std::string listScreenLine(std::span<const uint8_t> bytes) {
    std::string text;
    bool inString = false, inData = false, inRemark = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const uint8_t byte = bytes[at];
        const bool statement = !inString && !inData && !inRemark;
        if (statement && byte == ':' && at + 2 < bytes.size() && bytes[at + 1] == TOKEN_REM &&
            bytes[at + 2] == TOKEN_APOSTROPHE) {
            text += keywordOf(TOKEN_APOSTROPHE);
            // With the loop's own step this passes all three bytes.
            at += 2;
            inRemark = true;
            continue;
        }
        if (statement && !keywordOf(byte).empty()) {
            text += keywordOf(byte);
            // Nothing below clears inRemark, so a remark lasts to the end of the line.
            inRemark = byte == TOKEN_REM || byte == TOKEN_APOSTROPHE;
            inData = byte == TOKEN_DATA;
            continue;
        }
        if (byte == '"' && !inRemark) inString = !inString;
        // In DATA "A:B",C: only the last colon ends the data, as the first is inside quotes.
        if (byte == ':' && inData && !inString) inData = false;
        text += static_cast<char>(byte);
    }
    return text;
}
