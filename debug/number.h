// Numbers as people type them into the debugger and as assemblers write them into symbol files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The whole of `text` as a number: 0x1F, $1F, 1Fh (either case), or decimal digits; digits
// without a mark are read as hexadecimal when bareIsHex. Nothing when it is not one of those or
// does not fit in 32 bits.
std::optional<uint32_t> parseNumber(std::string_view text, bool bareIsHex = false);

// Characters of names: labels of the assemblers (dots for local labels, ? @ and $ inside).
inline bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}
inline bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '?' || c == '@' || c == '$';
}

// Appends the value as `digits` upper-case hexadecimal digits, without a mark.
inline void appendHex(std::string& out, unsigned value, int digits) {
    static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += HEX_DIGITS[(value >> shift) & 0xF];
}
