/*
 * Does the BASIC's arithmetic on unpacked numbers and converts them to and from stored bytes,
 * whole numbers and the host's doubles. Sums, products, quotients and converted doubles are formed
 * as 128-bit fractions with a matching exponent, then go through fromWide, which normalises,
 * rounds and checks the range. The functions keep no state between calls. Operands are read before
 * the result is written, so a caller may pass the same object as operand and result.
 */
#include "basic/ms_number.h"

#include <bit>
#include <cmath>

namespace {

using Wide = unsigned __int128;

constexpr Wide WIDE_TOP = Wide{1} << 127;

// The number w / 2^128 * 2^(exponent - 128), rounded to bits of mantissa.
MathStatus fromWide(bool negative, int exponent, Wide w, int bits, MsFloat& result) {
    // Zero has no leading 1 to bring to the top: the shift below would be 128, which is undefined
    // for a 128-bit value.
    if (w == 0) {
        result = {};
        return MathStatus::OK;
    }
    const uint64_t high = static_cast<uint64_t>(w >> 64);
    const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(w));
    w <<= shift;
    exponent -= shift;
    const Wide half = Wide{1} << (127 - bits);
    // The sum wraps when the kept bits are all ones and the first dropped bit is 1. The mantissa
    // then becomes exactly 0.5 with the exponent one higher.
    if (w + half < w) {
        w = WIDE_TOP;
        ++exponent;
    } else {
        w += half;
    }
    // Tested after rounding, because the carry can lift an exponent of 255 to 256.
    if (exponent > 255) return MathStatus::OVERFLOW;
    if (exponent < 1) {
        result = {};
        return MathStatus::OK;
    }
    const uint64_t kept = bits >= 64 ? ~uint64_t{0} : ~((uint64_t{1} << (64 - bits)) - 1);
    result = {negative, exponent, static_cast<uint64_t>(w >> 64) & kept};
    return MathStatus::OK;
}

MathStatus addSigned(const MsFloat& a, bool bNegative, const MsFloat& b, int bits, MsFloat& result) {
    if (b.isZero()) return fromWide(a.negative, a.exponent, Wide{a.mantissa} << 64, bits, result);
    if (a.isZero()) return fromWide(bNegative, b.exponent, Wide{b.mantissa} << 64, bits, result);
    const bool aLarger = a.exponent > b.exponent || (a.exponent == b.exponent && a.mantissa >= b.mantissa);
    const MsFloat& large = aLarger ? a : b;
    const MsFloat& small = aLarger ? b : a;
    const bool largeNegative = aLarger ? a.negative : bNegative;
    const bool smallNegative = aLarger ? bNegative : a.negative;
    // One bit of room above for a carry; the smaller one's lost bits leave a mark in the lowest.
    const Wide wideLarge = Wide{large.mantissa} << 63;
    const int distance = large.exponent - small.exponent;
    Wide wideSmall = Wide{small.mantissa} << 63;
    // Exponents can differ by 254, and a shift of 128 or more is undefined; from 127 on, only the
    // mark would remain anyway. The mark matters when subtracting: 1 + 2^-24 less 2^-128 lies just
    // under a tie at 24 bits and must give 1, but without the mark it would round up to 1 + 2^-23.
    if (distance >= 127) {
        wideSmall = 1;
    } else if (distance > 0) {
        const bool lost = (wideSmall & ((Wide{1} << distance) - 1)) != 0;
        wideSmall = (wideSmall >> distance) | (lost ? 1 : 0);
    }
    // The larger magnitude comes first, so the difference cannot wrap below zero. Equal numbers of
    // opposite sign leave 0, which fromWide turns into a plain zero without a sign.
    const Wide sum = largeNegative == smallNegative ? wideLarge + wideSmall : wideLarge - wideSmall;
    return fromWide(largeNegative, large.exponent + 1, sum, bits, result);
}

} // namespace

// Puts the unstored leading 1 back where the sign was. For 00 00 60 83, 0x60 becomes 0xE0, a
// fraction of 0.875, and 0x83 means times 2^3, giving 7.
MsFloat unpackSingle(const uint8_t* bytes) {
    if (bytes[3] == 0) return {};
    const uint64_t mantissa =
        (uint64_t{bytes[2]} | 0x80) << 56 | uint64_t{bytes[1]} << 48 | uint64_t{bytes[0]} << 40;
    return {(bytes[2] & 0x80) != 0, bytes[3], mantissa};
}

// Cuts the mantissa below its top 24 bits without rounding, so the value must already be rounded
// to single precision.
void packSingle(const MsFloat& value, uint8_t* bytes) {
    if (value.isZero()) {
        bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
        return;
    }
    bytes[0] = static_cast<uint8_t>(value.mantissa >> 40);
    bytes[1] = static_cast<uint8_t>(value.mantissa >> 48);
    bytes[2] = static_cast<uint8_t>((value.mantissa >> 56 & 0x7F) | (value.negative ? 0x80 : 0));
    bytes[3] = static_cast<uint8_t>(value.exponent);
}

MsFloat unpackDouble(const uint8_t* bytes) {
    if (bytes[7] == 0) return {};
    uint64_t mantissa = uint64_t{bytes[6]} | 0x80;
    for (int i = 5; i >= 0; --i)
        mantissa = mantissa << 8 | bytes[i];
    // The seven bytes fill 56 bits; the last shift brings the leading 1 to bit 63.
    return {(bytes[6] & 0x80) != 0, bytes[7], mantissa << 8};
}

void packDouble(const MsFloat& value, uint8_t* bytes) {
    if (value.isZero()) {
        for (int i = 0; i < DOUBLE_SIZE; ++i)
            bytes[i] = 0;
        return;
    }
    for (int i = 0; i < 6; ++i)
        bytes[i] = static_cast<uint8_t>(value.mantissa >> (8 + 8 * i));
    bytes[6] = static_cast<uint8_t>((value.mantissa >> 56 & 0x7F) | (value.negative ? 0x80 : 0));
    bytes[7] = static_cast<uint8_t>(value.exponent);
}

MathStatus addNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result) {
    return addSigned(a, b.negative, b, bits, result);
}

MathStatus subtractNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result) {
    return addSigned(a, !b.negative, b, bits, result);
}

MathStatus multiplyNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result) {
    if (a.isZero() || b.isZero()) {
        result = {};
        return MathStatus::OK;
    }
    // Both mantissas carry the bias, so one is taken off. For 2 * 2 the exponent is 130 + 130 -
    // 128 = 132 and the product 2^126; normalising by one place gives 0.5 * 2^3 = 4.
    return fromWide(a.negative != b.negative, a.exponent + b.exponent - EXPONENT_BIAS,
                    Wide{a.mantissa} * b.mantissa, bits, result);
}

MathStatus divideNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result) {
    // Tested before the dividend, so 0 / 0 is also a division by zero.
    if (b.isZero()) return MathStatus::DIVISION_BY_ZERO;
    if (a.isZero()) {
        result = {};
        return MathStatus::OK;
    }
    const Wide dividend = Wide{a.mantissa} << 64;
    const Wide quotient = dividend / b.mantissa;
    const bool inexact = dividend % b.mantissa != 0;
    // The mantissas' ratio lies between 1/2 and 2, so the quotient is below 2^65 and still fits
    // after moving up 63 places. The extra 1 in the exponent makes up for 63 rather than 64.
    return fromWide(a.negative != b.negative, a.exponent - b.exponent + EXPONENT_BIAS + 1,
                    quotient << 63 | (inexact ? 1 : 0), bits, result);
}

MathStatus roundNumber(const MsFloat& value, int bits, MsFloat& result) {
    if (value.isZero()) {
        result = {};
        return MathStatus::OK;
    }
    return fromWide(value.negative, value.exponent, Wide{value.mantissa} << 64, bits, result);
}

int compareNumbers(const MsFloat& a, const MsFloat& b) {
    const auto sign = [](const MsFloat& x) { return x.isZero() ? 0 : x.negative ? -1 : 1; };
    if (sign(a) != sign(b)) return sign(a) < sign(b) ? -1 : 1;
    if (sign(a) == 0) return 0;
    // With bit 63 set in both mantissas, the exponents decide first and the mantissas only break a
    // tie. For two negative numbers the order is then reversed.
    int magnitude = a.exponent != b.exponent   ? (a.exponent < b.exponent ? -1 : 1)
                    : a.mantissa != b.mantissa ? (a.mantissa < b.mantissa ? -1 : 1)
                                               : 0;
    return a.negative ? -magnitude : magnitude;
}

MsFloat negated(const MsFloat& value) {
    MsFloat result = value;
    if (!result.isZero()) result.negative = !result.negative;
    return result;
}

MsFloat numberFromWhole(bool negative, uint64_t magnitude) {
    if (magnitude == 0) return {};
    const int shift = std::countl_zero(magnitude);
    // For 10, 60 leading zeros give exponent 132 and a fraction of 0.625, and 0.625 * 2^4 = 10.
    return {negative, EXPONENT_BIAS + 64 - shift, magnitude << shift};
}

bool wholeTowardZero(const MsFloat& value, bool& negative, uint64_t& magnitude) {
    negative = value.negative;
    magnitude = 0;
    // Below 1 the whole part is 0, but negative keeps the sign: -0.5 gives true with magnitude 0.
    if (value.isZero() || value.exponent <= EXPONENT_BIAS) return true;
    const int bits = value.exponent - EXPONENT_BIAS; // bits before the point
    if (bits > 64) return false;
    magnitude = value.mantissa >> (64 - bits);
    return true;
}

bool hasFraction(const MsFloat& value) {
    if (value.isZero()) return false;
    const int bits = value.exponent - EXPONENT_BIAS;
    if (bits <= 0) return true;
    // Shifting out the bits before the point leaves the fraction: 2.5 (binary 10.1) loses two bits
    // and keeps a 1. With 64 or more such bits there is no room for a fraction, and the shift
    // would be undefined.
    return bits < 64 && (value.mantissa << bits) != 0;
}

double toHostDouble(const MsFloat& value) {
    if (value.isZero()) return 0.0;
    // A host double holds 53 mantissa bits, so a 56-bit mantissa may lose its lowest bits here.
    const double magnitude =
        std::ldexp(static_cast<double>(value.mantissa), value.exponent - EXPONENT_BIAS - 64);
    return value.negative ? -magnitude : magnitude;
}

MathStatus fromHostDouble(double value, int bits, MsFloat& result) {
    if (!std::isfinite(value)) return MathStatus::OVERFLOW;
    if (value == 0.0) {
        result = {};
        return MathStatus::OK;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // The fraction is at least 0.5 and below 1, so scaling by 2^64 sets bit 63, fits 64 bits and
    // loses nothing.
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    return fromWide(value < 0, exponent + EXPONENT_BIAS, Wide{mantissa} << 64, bits, result);
}
