/*
 * Reads INI text into key and value pairs, splits one value into its strings, and writes both
 * back. Reading takes two steps: parseSettingsText cuts the text into lines and leaves each
 * value's quotes and escapes alone, and settingsItems then decodes a single value. Writing goes
 * the other way, with settingsValueText encoding one value and settingsFileText laying finished
 * values out under their sections. No state is shared, but the quoting and escape rules of
 * settingsItems and settingsValueText must change together, or a written item no longer reads back
 * as it was.
 */
#include "host/settings_store_text.h"

#include <cstdio>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Counts '\r' as space, which isSpace does not, so lines ending in CRLF parse like those ending in
// a bare newline.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (isSpace(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (isSpace(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The callers pass at most four hex or three octal digits, so 0xFFFF is the highest code and three
// bytes are enough. The escape \xe9 gives 0xE9, written as 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character after a backslash at text[at]; at moves past the escape.
void unescape(std::string_view text, std::size_t& at, std::string& out) {
    // The caller has checked that at is inside text, so a character is there to take.
    const char c = text[at++];
    switch (c) {
    case 'a': out += '\a'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'v': out += '\v'; return;
    case 'x': {
        unsigned code = 0;
        // With no hex digit after the x, code stays 0 and a NUL character is appended.
        for (int digits = 0; digits < 4 && at < text.size() && hexValue(text[at]) >= 0; ++digits)
            code = code * 16 + static_cast<unsigned>(hexValue(text[at++]));
        appendUtf8(out, code);
        return;
    }
    default:
        if (c >= '0' && c <= '7') {
            unsigned code = static_cast<unsigned>(c - '0');
            // c was the first digit, so at most two more follow: \101 gives 1, 8, then 65, an 'A'.
            for (int digits = 1; digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7';
                 ++digits)
                code = code * 8 + static_cast<unsigned>(text[at++] - '0');
            appendUtf8(out, code);
            return;
        }
        out += c; // \" \' \\ and any other character stand for themselves
    }
}

// The letter of a control character's own escape (\n for a new line), 0 for none.
char escapeLetter(char c) {
    constexpr char CONTROLS[] = "\a\b\f\n\r\t\v", LETTERS[] = "abfnrtv";
    // Stopping at 7 leaves out the array's terminator, so a NUL byte has no letter and is written
    // as \x0 instead.
    for (int i = 0; i < 7; ++i)
        if (c == CONTROLS[i]) return LETTERS[i];
    return 0;
}

bool needsQuotes(const std::string& item) {
    if (item.empty()) return true;
    if (isSpace(item.front()) || isSpace(item.back())) return true;
    return item.find_first_of(",;=\"") != std::string::npos;
}

} // namespace

SettingsLines parseSettingsText(std::string_view text) {
    SettingsLines lines;
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline uses up all the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A header without its ']' takes the rest of the line as the section's name.
            section =
                std::string(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            continue;
        }
        // The first '=' splits the line, so a value may hold more of them: "a=b=c" is the name "a"
        // with the value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string name(trimmed(line.substr(0, equals)));
        // Qt files keys that have no group under [General], so these get no prefix.
        const std::string key = section.empty() || section == "General" ? name : section + "/" + name;
        lines.emplace_back(key, std::string(trimmed(line.substr(equals + 1))));
    }
    return lines;
}

bool settingsItems(std::string_view text, std::vector<std::string>& items) {
    items.clear();
    std::string item;
    std::size_t kept = 0; // the item's length without the unquoted spaces at its end
    bool quoted = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at++];
        // A backslash that ends the text has nothing to escape and is kept as a plain character by
        // the last branch.
        if (c == '\\' && at < text.size()) {
            unescape(text, at, item);
            kept = item.size();
        } else if (c == '"') {
            // Quotes only switch the mode and are not stored: "a, b", c gives the two items a, b
            // and c.
            quoted = !quoted;
            kept = item.size();
        } else if (c == ',' && !quoted) {
            item.resize(kept);
            items.push_back(std::move(item));
            item.clear();
            kept = 0;
            while (at < text.size() && isSpace(text[at]))
                ++at;
        } else {
            item += c;
            if (quoted || !isSpace(c)) kept = item.size();
        }
    }
    item.resize(kept);
    // Runs for an empty text too, so there is at least one item, and "a," gives "a" and an empty
    // one.
    items.push_back(std::move(item));
    // Qt marks its other forms with a leading '@' and doubles a string's own.
    for (std::string& each : items) {
        // Tested after quotes and escapes are gone. On a false return items is still filled, but
        // its content is not a usable result.
        if (each.starts_with("@@"))
            each.erase(0, 1);
        else if (each.starts_with('@'))
            return false;
    }
    return true;
}

std::string settingsValueText(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty() || &item != &items.front()) text += ", ";
        // An empty string alone is written as nothing, while in a list it becomes "" so that its
        // place can be seen.
        const bool quotes = items.size() > 1 ? needsQuotes(item) : !item.empty() && needsQuotes(item);
        if (quotes) text += '"';
        if (item.starts_with('@')) text += '@';
        // As Qt writes them: a control character as its escape, and a hex digit right after a \x
        // escape as one of its own, so that the escape ends where it should.
        bool afterHexEscape = false;
        for (char c : item) {
            const auto byte = static_cast<unsigned char>(c);
            const char named = escapeLetter(c);
            if (c == '\\' || c == '"') {
                text += '\\';
                text += c;
                afterHexEscape = false;
            } else if (named != 0) {
                text += '\\';
                text += named;
                afterHexEscape = false;
            } else if (byte < 0x20 || byte == 0x7F || (afterHexEscape && hexValue(c) >= 0)) {
                // Only bytes below 0x80 come here, so each escape reads back as one byte. Byte 1
                // followed by 'a' becomes \x1\x61, because \x1a would read back as the single byte
                // 0x1A.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%x", byte);
                text += escape;
                afterHexEscape = true;
            } else {
                text += c;
                afterHexEscape = false;
            }
        }
        if (quotes) text += '"';
    }
    return text;
}

// Values are written as given, so they must already be encoded by settingsValueText: a raw newline
// in one would start a new line of the file.
std::string settingsFileText(const std::vector<SettingsSection>& sections) {
    std::string text;
    for (const SettingsSection& section : sections) {
        if (section.values.empty()) continue;
        if (!text.empty()) text += '\n';
        text += "[" + section.name + "]\n";
        for (const auto& [name, value] : section.values)
            text += name + "=" + value + "\n";
    }
    return text;
}
