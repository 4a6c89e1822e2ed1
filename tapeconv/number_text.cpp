/*
 * Turns option text into a double: a leading ampersand selects the radix reader, and other text is
 * cut to its longest decimal prefix for strtod. Text without a number gives 0 rather than an
 * error. Rounding and the range check are a separate call, so an infinite result is refused there
 * and not during parsing.
 */
#include "number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool isDigitIn(char c, int base) {
    int digit = -1;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    return digit >= 0 && digit < base;
}

// Expects a character that isDigitIn has accepted; there is no check here.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// &H, &O, &Q and &B integers; pos points at the character after the ampersand.
double radixValue(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    int base = 0;
    switch (text[pos]) {
    case 'H':
    case 'h': base = 16; break;
    case 'O':
    case 'o':
    case 'Q':
    case 'q': base = 8; break;
    case 'B':
    case 'b': base = 2; break;
    default: return 0;
    }
    // A double lets a long digit string lose precision instead of wrapping. For &H1F the value is
    // 1, then 1 * 16 + 15 = 31.
    double value = 0;
    for (++pos; pos < text.size() && isDigitIn(text[pos], base); ++pos)
        value = value * base + digitValue(text[pos]);
    return value;
}

} // namespace

double numberValueOf(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n'))
        ++pos;
    // Tested before the sign, so "-&H10" finds no digit after its sign and reads as 0.
    if (pos < text.size() && text[pos] == '&') return radixValue(text, pos + 1);

    // Copy the longest prefix that forms a decimal number, then let strtod (C locale) convert it.
    std::string number;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
    bool anyDigit = false;
    while (pos < text.size() && isDigitIn(text[pos], 10)) {
        number += text[pos++];
        anyDigit = true;
    }
    if (pos < text.size() && text[pos] == '.') {
        number += text[pos++];
        while (pos < text.size() && isDigitIn(text[pos], 10)) {
            number += text[pos++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        std::size_t exponentPos = pos + 1;
        std::string exponent = "e";
        if (exponentPos < text.size() && (text[exponentPos] == '+' || text[exponentPos] == '-'))
            exponent += text[exponentPos++];
        // The exponent is added only when a digit follows, so "2E" reads as 2. D is passed on as
        // e, which strtod knows: "1.5D2" gives 150.
        if (exponentPos < text.size() && isDigitIn(text[exponentPos], 10)) {
            while (exponentPos < text.size() && isDigitIn(text[exponentPos], 10))
                exponent += text[exponentPos++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

std::optional<int64_t> roundedInRange(double value, int64_t lowest, int64_t highest) {
    // NaN would slip through both comparisons below, since each is false for it.
    if (!std::isfinite(value)) return std::nullopt;
    double rounded = std::nearbyint(value); // the default rounding mode sends halves to the even neighbour
    // The rounded value is tested: with highest 255, 255.4 passes as 255 and 255.5 is refused as
    // 256.
    if (rounded < static_cast<double>(lowest) || rounded > static_cast<double>(highest)) return std::nullopt;
    return static_cast<int64_t>(rounded);
}
