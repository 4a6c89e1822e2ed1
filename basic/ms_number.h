// The BASIC's numbers in the Microsoft binary format, and their arithmetic.
//
// A single-precision number is 4 bytes, lowest first: three bytes of mantissa and the exponent.
// The mantissa is a fraction from 0.5 up to 1 whose leading 1 is not stored: the top bit of its
// highest byte holds the sign instead. The exponent is excess 128 (0x81 means times 2), and an
// exponent of 0 means zero whatever the mantissa. A double-precision number is the same with seven
// bytes of mantissa, 8 in all. So 2 is 00 00 00 82, -0.5 is 00 00 80 80 and 7 is 00 00 60 83.
//
// The arithmetic is done on whole numbers, so that every host (the desktop, the web page) gets the
// same bits: each result is worked out in 128 bits and rounded once to the precision's mantissa,
// a half and more of the last place rounding away from zero, as the BASIC rounds by adding half a
// place before it cuts. A result too large for the exponent is an overflow; one too small is 0.
#pragma once

#include <cstdint>

// Mantissa bits of each precision, the leading one counted.
constexpr int SINGLE_MANTISSA_BITS = 24;
constexpr int DOUBLE_MANTISSA_BITS = 56;
constexpr int SINGLE_SIZE = 4;
constexpr int DOUBLE_SIZE = 8;
constexpr int EXPONENT_BIAS = 128;

// A number unpacked: zero when exponent is 0; else mantissa / 2^64 * 2^(exponent - 128), with bit
// 63 of the mantissa set, and exponent from 1 to 255.
struct MsFloat {
    bool negative = false;
    int exponent = 0;
    uint64_t mantissa = 0;
    bool isZero() const { return exponent == 0; }
};

enum class MathStatus : uint8_t { OK, OVERFLOW, DIVISION_BY_ZERO };

MsFloat unpackSingle(const uint8_t* bytes);
void packSingle(const MsFloat& value, uint8_t* bytes);
MsFloat unpackDouble(const uint8_t* bytes);
void packDouble(const MsFloat& value, uint8_t* bytes);

// Each result rounded to bits of mantissa (SINGLE_MANTISSA_BITS, DOUBLE_MANTISSA_BITS, or up to 64
// for a step of a longer calculation); on OVERFLOW or DIVISION_BY_ZERO, result is left as it was.
MathStatus addNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result);
MathStatus subtractNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result);
MathStatus multiplyNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result);
MathStatus divideNumbers(const MsFloat& a, const MsFloat& b, int bits, MsFloat& result);
// A number rounded to fewer bits of mantissa (double to single).
MathStatus roundNumber(const MsFloat& value, int bits, MsFloat& result);

// -1, 0 or 1 as a is below, equal to or above b.
int compareNumbers(const MsFloat& a, const MsFloat& b);
MsFloat negated(const MsFloat& value);

// A whole number, exact for every 64-bit magnitude up to 2^64 (so for every 16-bit integer).
MsFloat numberFromWhole(bool negative, uint64_t magnitude);
// The number cut towards zero to a whole number; false when that is beyond 64 bits.
bool wholeTowardZero(const MsFloat& value, bool& negative, uint64_t& magnitude);
// Whether the number has a part after the point.
bool hasFraction(const MsFloat& value);

// For the functions the BASIC computes through the host (SIN, LOG ...): the host's double, and back
// rounded to bits.
double toHostDouble(const MsFloat& value);
MathStatus fromHostDouble(double value, int bits, MsFloat& result);
