/*
 * Converts typed number text to a 32-bit value: parseNumber chooses the base from the mark and
 * strips it, and digitsIn converts the rest or rejects it.
 */
#include "debug/number.h"

namespace {

std::optional<uint32_t> digitsIn(std::string_view digits, unsigned base) {
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        if (d >= base) return std::nullopt;
        value = value * base + d;
        // Checked after each digit, so the 64-bit value cannot overflow before the limit is
        // noticed.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

std::optional<uint32_t> parseNumber(std::string_view text, bool bareIsHex) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return digitsIn(text.substr(2), 16);
    if (text.size() > 1 && text[0] == '$') return digitsIn(text.substr(1), 16);
    // A leading digit keeps 1Fh apart from a name such as ah; pasmo writes 0C000H for that reason.
    if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H') && text[0] >= '0' && text[0] <= '9')
        return digitsIn(text.substr(0, text.size() - 1), 16);
    // Unmarked "10" is ten, or sixteen with bareIsHex. A lone "0x" or "$" also lands here and
    // fails on its mark.
    return digitsIn(text, bareIsHex ? 16 : 10);
}
