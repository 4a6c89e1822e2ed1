#include "basic/number_text.h"

#include <algorithm>
#include <array>

#include "basic/tokens.h"

namespace {

using Wide = unsigned __int128;

// The largest mantissa of decimal digits read; digits beyond it only move the point.
constexpr uint64_t DIGITS_LIMIT = 100000000000000000ull; // 10^17

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The largest power of ten whose mantissa fits 64 bits, and so is exact.
constexpr int EXACT_POWER_OF_TEN = 27;

// 10^power for power up to EXACT_POWER_OF_TEN, exactly.
MsFloat powerOfTen(int power) {
    MsFloat result = numberFromWhole(false, 1);
    const MsFloat ten = numberFromWhole(false, 10);
    for (int i = 0; i < power; ++i)
        multiplyNumbers(result, ten, 64, result);
    return result;
}

// digits * 10^power, rounded to bits: in one step when the power is at most 27 either way, else
// in steps of 27 rounded to 64 bits until the last.
MathStatus scaleByTen(MsFloat value, int power, int bits, MsFloat& result) {
    while (power != 0 && !value.isZero()) {
        const int step =
            power > 0 ? std::min(power, EXACT_POWER_OF_TEN) : std::max(power, -EXACT_POWER_OF_TEN);
        power -= step;
        const int stepBits = power == 0 ? bits : 64;
        const MsFloat scale = powerOfTen(step > 0 ? step : -step);
        const MathStatus status = step > 0 ? multiplyNumbers(value, scale, stepBits, value)
                                           : divideNumbers(value, scale, stepBits, value);
        if (status != MathStatus::OK) return status;
    }
    return roundNumber(value, bits, result);
}

// The exact decimal digits of a number's magnitude: those before the point, then enough after it
// for wanted significant digits in all. pointAt is the count of digits before the point.
std::string exactDigits(const MsFloat& value, int wanted, int& pointAt) {
    const int shift = EXPONENT_BIAS + 64 - value.exponent; // value = mantissa / 2^shift
    Wide whole = 0;
    // The fraction as limbs, lowest first, over 2^shift.
    std::array<uint64_t, 4> fraction{};
    if (shift <= 0) {
        whole = Wide{value.mantissa} << -shift;
    } else if (shift < 64) {
        whole = value.mantissa >> shift;
        fraction[0] = value.mantissa & ((uint64_t{1} << shift) - 1);
    } else {
        fraction[0] = value.mantissa;
    }
    std::string digits;
    for (Wide w = whole; w != 0; w /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
    pointAt = static_cast<int>(digits.size());
    int significant = static_cast<int>(digits.size());
    while (significant < wanted && shift > 0) {
        // fraction *= 10; the digit is what passes 2^shift.
        Wide carry = 0;
        for (uint64_t& limb : fraction) {
            const Wide product = Wide{limb} * 10 + carry;
            limb = static_cast<uint64_t>(product);
            carry = product >> 64;
        }
        const int limb = shift / 64, bit = shift % 64;
        const uint64_t above = fraction[limb] >> bit | (bit > 60 ? fraction[limb + 1] << (64 - bit) : 0);
        const int digit = static_cast<int>(above & 0xF);
        fraction[limb] &= bit == 0 ? 0 : (uint64_t{1} << bit) - 1;
        for (int i = limb + 1; i < 4; ++i)
            fraction[i] = 0;
        digits += static_cast<char>('0' + digit);
        if (significant > 0 || digit != 0) ++significant;
    }
    return digits;
}

} // namespace

ParsedNumber parseNumber(std::string_view text) {
    ParsedNumber parsed;
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    uint64_t mantissa = 0;
    int significant = 0, decimalExponent = 0;
    bool point = false, exponentGiven = false, anyDigit = false;
    bool doubleWanted = false;
    std::size_t end = 0;
    for (;;) {
        skipSpaces();
        if (at >= text.size()) break;
        const char c = text[at];
        if (isDigit(c)) {
            anyDigit = true;
            if (significant > 0 || c != '0') ++significant;
            if (mantissa < DIGITS_LIMIT) {
                mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
                if (point) --decimalExponent;
            } else if (!point) {
                ++decimalExponent;
            }
            end = ++at;
        } else if (c == '.' && !point) {
            point = true;
            end = ++at;
        } else {
            break;
        }
    }
    // A point alone is the number 0.
    if (!anyDigit && !point) return parsed;
    at = end;
    // The exponent: E or D, a sign, digits; without digits it is 0.
    std::size_t exponentAt = at;
    skipSpaces();
    if (at < text.size() && (text[at] == 'E' || text[at] == 'D')) {
        exponentGiven = true;
        doubleWanted = text[at] == 'D';
        ++at;
        skipSpaces();
        bool negative = false;
        const auto c = static_cast<uint8_t>(at < text.size() ? text[at] : 0);
        if (c == '+' || c == '-' || c == TOKEN_PLUS || c == TOKEN_MINUS) {
            negative = c == '-' || c == TOKEN_MINUS;
            ++at;
        }
        int exponent = 0;
        for (;;) {
            skipSpaces();
            if (at >= text.size() || !isDigit(text[at])) break;
            if (exponent < 1000) exponent = exponent * 10 + (text[at] - '0');
            ++at;
        }
        decimalExponent += negative ? -exponent : exponent;
        exponentAt = at;
    }
    at = exponentAt;
    end = at;
    // The type mark.
    char mark = 0;
    if (at < text.size() && (text[at] == '%' || text[at] == '!' || text[at] == '#')) {
        mark = text[at];
        end = ++at;
    }
    parsed.length = end;
    if (mark == '#' || doubleWanted || (mark == 0 && significant > SINGLE_CONSTANT_DIGITS))
        parsed.type = ValueType::DOUBLE;
    else if (mark == '%' ||
             (mark == 0 && !point && !exponentGiven && mantissa <= 32767 && decimalExponent == 0))
        parsed.type = ValueType::INTEGER;
    else
        parsed.type = ValueType::SINGLE;
    const int bits = parsed.type == ValueType::DOUBLE ? DOUBLE_MANTISSA_BITS : SINGLE_MANTISSA_BITS;
    const MathStatus status = scaleByTen(numberFromWhole(false, mantissa),
                                         std::clamp(decimalExponent, -1000, 1000), bits, parsed.value);
    parsed.overflow = status != MathStatus::OK;
    if (parsed.type == ValueType::INTEGER) {
        // A part after the point is cut off; a % mark on a number beyond 32767 is an overflow.
        bool negative = false;
        uint64_t whole = 0;
        const bool fits =
            !parsed.overflow && wholeTowardZero(parsed.value, negative, whole) && whole <= 32767;
        parsed.overflow = !fits;
        parsed.integer = static_cast<int16_t>(fits ? whole : 0);
        parsed.value = numberFromWhole(false, fits ? whole : 0);
    }
    return parsed;
}

std::string formatInteger(int value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<long>(value) : value);
}

std::string formatNumber(const MsFloat& value, ValueType type) {
    if (type == ValueType::INTEGER) {
        bool negative = false;
        uint64_t whole = 0;
        wholeTowardZero(value, negative, whole);
        return formatInteger(negative ? -static_cast<int>(whole) : static_cast<int>(whole));
    }
    if (value.isZero()) return " 0";
    const PrintFormat& format = type == ValueType::DOUBLE ? DOUBLE_PRINT_FORMAT : SINGLE_PRINT_FORMAT;
    int pointAt = 0;
    std::string digits = exactDigits(value, format.digits + 1, pointAt);
    // The power of ten of the first significant digit.
    const std::size_t first = digits.find_first_not_of('0');
    int power = pointAt - 1 - static_cast<int>(first);
    std::string significant = digits.substr(first);
    significant.resize(static_cast<std::size_t>(format.digits + 1), '0');
    // Rounded at the last digit shown, a half and more up.
    const bool up = significant.back() >= '5';
    significant.pop_back();
    if (up) {
        int i = format.digits - 1;
        while (i >= 0 && significant[i] == '9')
            significant[i--] = '0';
        if (i < 0) {
            significant.insert(significant.begin(), '1');
            significant.pop_back();
            ++power;
        } else {
            ++significant[i];
        }
    }
    significant.erase(significant.find_last_not_of('0') + 1);
    std::string text = value.negative ? "-" : " ";
    if (power >= format.lowestFixedPower && power < format.digits) {
        if (power >= 0) {
            const auto before = static_cast<std::size_t>(power + 1);
            if (significant.size() <= before) {
                text += significant + std::string(before - significant.size(), '0');
            } else {
                text += significant.substr(0, before) + "." + significant.substr(before);
            }
        } else {
            text += "." + std::string(static_cast<std::size_t>(-power - 1), '0') + significant;
        }
        return text;
    }
    text += significant.substr(0, 1);
    if (significant.size() > 1) text += "." + significant.substr(1);
    const int magnitude = power < 0 ? -power : power;
    text += format.exponentLetter;
    text += power < 0 ? '-' : '+';
    text += static_cast<char>('0' + magnitude / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}
