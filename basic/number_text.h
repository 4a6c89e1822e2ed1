// Numbers as the BASIC reads them from text (a constant in a line, VAL, INPUT) and as PRINT shows
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "basic/ms_number.h"

// The type bytes of the BASIC's values, as its variables store them.
enum class ValueType : uint8_t { INTEGER = 2, STRING = 3, SINGLE = 4, DOUBLE = 8 };

// How PRINT lays out each precision. Single precision shows 6 significant digits, double 16. A
// number shows in fixed form from 0.01 up to below 10 to the number of digits (after rounding to
// them), and in exponent form otherwise: 1E+06, 1.23457E-03, 1D+16 for a double. Where exactly
// the real BASIC switches over is not known; these are Microsoft BASIC's usual points, kept here.
struct PrintFormat {
    int digits;
    int lowestFixedPower; // the smallest power of ten shown in fixed form
    char exponentLetter;
};
constexpr PrintFormat SINGLE_PRINT_FORMAT = {6, -2, 'E'};
constexpr PrintFormat DOUBLE_PRINT_FORMAT = {16, -2, 'D'};

// Significant digits a constant may have and still be single precision; more make it double.
constexpr int SINGLE_CONSTANT_DIGITS = 7;

struct ParsedNumber {
    std::size_t length = 0; // characters taken; 0 when the text starts with no number
    ValueType type = ValueType::SINGLE;
    int16_t integer = 0; // the value, when type is INTEGER
    MsFloat value;       // the value, for SINGLE and DOUBLE (also set for INTEGER)
    bool overflow = false;
};

// Reads a number from the start of text as the BASIC does: digits with at most one point, an
// exponent (E for single precision, D for double, its sign also as the + and - tokens of a stored
// line), and a type mark (% integer, ! single, # double). Without a mark, a whole number from 0 to
// 32767 without point or exponent is an integer, one with more than 7 significant digits or a D
// exponent a double, the rest single. Spaces between the parts are skipped, as the BASIC skips
// them in a line. No sign is read: a minus before a number is an operator.
ParsedNumber parseNumber(std::string_view text);

// A number as PRINT shows it: a space or '-' before it; no space after (PRINT adds that).
std::string formatNumber(const MsFloat& value, ValueType type);
std::string formatInteger(int value);
