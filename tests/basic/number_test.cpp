// The BASIC's numbers: their bytes, their arithmetic's rounding, constants read from text and
// PRINT's format.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "basic/ms_number.h"
#include "basic/number_text.h"

namespace {

// Puts the bytes in memory order, lowest mantissa byte first and exponent last, so that a failed
// comparison shows the whole number in hex. The buffer of four holds exactly a space, two digits
// and the terminating null.
std::string bytesText(const uint8_t* bytes, int size) {
    std::string text;
    char hex[4];
    for (int i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

// The "!" makes the constant single precision however many digits it has. The length check counts
// that suffix too, so text that is only partly read fails here instead of passing a wrong value on
// to a case. It has to be an EXPECT, as gtest's ASSERT macros cannot be used in a function that
// returns a value.
MsFloat single(const std::string& text) {
    const ParsedNumber parsed = parseNumber(text + "!");
    EXPECT_EQ(parsed.length, text.size() + 1) << text;
    return parsed.value;
}

// The "#" asks for double precision in the same way. The length read is not checked here.
MsFloat doubled(const std::string& text) {
    return parseNumber(text + "#").value;
}

// Both precisions share the type MsFloat; bits alone decides where the quotient is rounded. That
// is how a third to 24 bits and a third to the double's width come from the same operands.
MsFloat quotient(const MsFloat& a, const MsFloat& b, int bits) {
    MsFloat q;
    EXPECT_EQ(divideNumbers(a, b, bits, q), MathStatus::OK);
    return q;
}

// The last byte is the exponent plus 0x80, for a mantissa from a half up to 1. That mantissa's top
// bit is always 1, so the sign takes its place. 7 is .111 binary times 2^3: exponent 83, top byte
// E0 stored as 60. A third to 24 bits is AAAAAA and a remainder above a half, so it rounds to
// AAAAAB; with the sign bit clear, that gives AB AA 2A 7F.
TEST(Numbers, BytesOfTheDocumentedExamples) {
    struct Case {
        MsFloat value;
        // A nullptr here or in doubleBytes skips that form. The thirds need this, because each
        // quotient is already rounded for one precision.
        const char* singleBytes;
        const char* doubleBytes;
    };
    const MsFloat one = numberFromWhole(false, 1), three = numberFromWhole(false, 3);
    const Case cases[] = {
        {numberFromWhole(false, 2), "00 00 00 82", "00 00 00 00 00 00 00 82"},
        {negated(single(".5")), "00 00 80 80", "00 00 00 00 00 00 80 80"},
        {numberFromWhole(false, 7), "00 00 60 83", "00 00 00 00 00 00 60 83"},
        {{}, "00 00 00 00", "00 00 00 00 00 00 00 00"},
        // A third: the last place rounded up in both precisions.
        {quotient(one, three, SINGLE_MANTISSA_BITS), "AB AA 2A 7F", nullptr},
        {quotient(one, three, DOUBLE_MANTISSA_BITS), nullptr, "AB AA AA AA AA AA 2A 7F"},
        {negated(single("32768")), "00 00 80 90", "00 00 00 00 00 00 80 90"},
    };
    for (const Case& c : cases) {
        uint8_t bytes[DOUBLE_SIZE];
        if (c.singleBytes) {
            packSingle(c.value, bytes);
            EXPECT_EQ(bytesText(bytes, SINGLE_SIZE), c.singleBytes);
            const MsFloat back = unpackSingle(bytes);
            EXPECT_EQ(compareNumbers(back, c.value), 0) << c.singleBytes;
        }
        if (c.doubleBytes) {
            packDouble(c.value, bytes);
            EXPECT_EQ(bytesText(bytes, DOUBLE_SIZE), c.doubleBytes);
            EXPECT_EQ(compareNumbers(unpackDouble(bytes), c.value), 0) << c.doubleBytes;
        }
    }
}

// The seed is fixed, so a failing round comes back on the next run.
TEST(Numbers, AnyBytesUnpackAndPackAsThemselves) {
    std::mt19937_64 random(35);
    for (int round = 0; round < 5000; ++round) {
        uint8_t bytes[DOUBLE_SIZE], again[DOUBLE_SIZE];
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        // Keeps the exponent byte from being 0. Such bytes stand for zero, and zero packs as all
        // zero bytes, so a random mantissa beside it would be lost.
        bytes[7] |= 1;
        packDouble(unpackDouble(bytes), again);
        ASSERT_EQ(bytesText(again, DOUBLE_SIZE), bytesText(bytes, DOUBLE_SIZE));
        // The same for the single made of the first four bytes, whose exponent is byte 3. In the
        // double that byte belonged to the mantissa, so it is changed only after the double has
        // been compared.
        bytes[3] |= 1;
        packSingle(unpackSingle(bytes), again);
        ASSERT_EQ(bytesText(again, SINGLE_SIZE), bytesText(bytes, SINGLE_SIZE));
    }
}

// Single-precision sums, differences and products of numbers within 2^±12 of each other are exact
// in the host's double, and quotients within a 2^-50 of exact: each of ours is that value rounded
// to 24 bits, a half rounding away from zero.
TEST(Numbers, ArithmeticRoundsTheExactResultOnce) {
    std::mt19937_64 random(3535);
    const auto randomSingle = [&] {
        uint8_t bytes[SINGLE_SIZE];
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        // Exponent bytes 122 to 133 give magnitudes from 2^-7 to just under 2^5. No operand is
        // zero, so the division is defined, and no result can overflow or underflow. With
        // exponents at most 11 apart, a sum needs about 36 bits and a product 48, within the host
        // double's 53.
        bytes[3] = static_cast<uint8_t>(122 + random() % 12);
        return unpackSingle(bytes);
    };
    // Rounds the magnitude and puts the sign back afterwards, which sends halves away from zero on
    // both sides. For 1 + 2^-24, frexp gives .5 + 2^-25 and exponent 1; scaled by 2^24 that is
    // 2^23 + .5, the floor after adding .5 is 2^23 + 1, and the result is 1 + 2^-23.
    const auto roundedExactly = [](double exact) {
        // Half away from zero at the 24th bit, from a double that holds the exact value.
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(exact), &exponent);
        const double scaled = std::floor(std::ldexp(fraction, SINGLE_MANTISSA_BITS) + 0.5);
        return std::copysign(std::ldexp(scaled, exponent - SINGLE_MANTISSA_BITS), exact);
    };
    for (int round = 0; round < 20000; ++round) {
        const MsFloat a = randomSingle(), b = randomSingle();
        const double x = toHostDouble(a), y = toHostDouble(b);
        MsFloat result;
        ASSERT_EQ(addNumbers(a, b, SINGLE_MANTISSA_BITS, result), MathStatus::OK);
        ASSERT_EQ(toHostDouble(result), roundedExactly(x + y)) << x << " + " << y;
        ASSERT_EQ(subtractNumbers(a, b, SINGLE_MANTISSA_BITS, result), MathStatus::OK);
        ASSERT_EQ(toHostDouble(result), roundedExactly(x - y)) << x << " - " << y;
        ASSERT_EQ(multiplyNumbers(a, b, SINGLE_MANTISSA_BITS, result), MathStatus::OK);
        ASSERT_EQ(toHostDouble(result), roundedExactly(x * y)) << x << " * " << y;
        ASSERT_EQ(divideNumbers(a, b, SINGLE_MANTISSA_BITS, result), MathStatus::OK);
        const double q = x / y, got = toHostDouble(result);
        // The host's quotient is itself rounded, so the result is held to half a unit in its last
        // place instead of to equality. For a result from 1 up to 2 that unit is 2^-23.
        const double place = std::ldexp(1.0, std::ilogb(got) - (SINGLE_MANTISSA_BITS - 1));
        ASSERT_LE(std::fabs(got - q), place / 2 * (1 + 1e-12)) << x << " / " << y;
        ASSERT_EQ(compareNumbers(a, b), x < y ? -1 : x > y ? 1 : 0);
    }
}

TEST(Numbers, OverflowDivisionByZeroAndUnderflow) {
    // A recognisable value, so that the one comparison after the three failing calls shows that
    // none of them wrote to result.
    MsFloat result = numberFromWhole(false, 5);
    const MsFloat huge = single("1E38"), tiny = single("1E-38"), zero{};
    EXPECT_EQ(multiplyNumbers(huge, huge, SINGLE_MANTISSA_BITS, result), MathStatus::OVERFLOW);
    EXPECT_EQ(addNumbers(huge, huge, SINGLE_MANTISSA_BITS, result), MathStatus::OVERFLOW);
    EXPECT_EQ(divideNumbers(huge, zero, SINGLE_MANTISSA_BITS, result), MathStatus::DIVISION_BY_ZERO);
    EXPECT_EQ(compareNumbers(result, numberFromWhole(false, 5)), 0) << "left as it was";
    // Underflow is no error: 1E-76 is far below the smallest single and becomes zero with status
    // OK.
    EXPECT_EQ(multiplyNumbers(tiny, tiny, SINGLE_MANTISSA_BITS, result), MathStatus::OK);
    EXPECT_TRUE(result.isZero());
    EXPECT_EQ(subtractNumbers(huge, huge, SINGLE_MANTISSA_BITS, result), MathStatus::OK);
    EXPECT_TRUE(result.isZero() && !result.negative);
}

TEST(Numbers, ConstantsReadAsTheBasicReadsThem) {
    struct Case {
        std::string text;
        // Characters used, not the text's size: ".5:" stops before the colon, and "1 2 3 " counts
        // the spaces between digits but not the one after them. 0 means no number was found.
        std::size_t length;
        ValueType type;
        const char* printed; // "OV" for an overflow
    };
    // Read as the minus sign of an exponent, so "1E", this byte and "2" make .01. The "1E-50" case
    // covers the plain character.
    const std::string minus(1, static_cast<char>(0xCE));
    // Without a suffix the type follows the size: 32767 is still an integer and 32768 a single,
    // seven digits stay single and eight become double. A "%" cuts the fraction off, 7.9 to 7, and
    // overflows above the integer range.
    const Case cases[] = {
        {"123", 3, ValueType::INTEGER, " 123"},
        {"32767", 5, ValueType::INTEGER, " 32767"},
        {"32768", 5, ValueType::SINGLE, " 32768"},
        {"1.5", 3, ValueType::SINGLE, " 1.5"},
        {".5:", 2, ValueType::SINGLE, " .5"},
        {"1E3", 3, ValueType::SINGLE, " 1000"},
        {"1E" + minus + "2", 4, ValueType::SINGLE, " .01"},
        {"2.5E+2)", 6, ValueType::SINGLE, " 250"},
        {"1 2 3 ", 5, ValueType::INTEGER, " 123"},
        {"12345678", 8, ValueType::DOUBLE, " 12345678"},
        {"1234567", 7, ValueType::SINGLE, " 1.23457E+06"},
        {"1D2", 3, ValueType::DOUBLE, " 100"},
        {"5#", 2, ValueType::DOUBLE, " 5"},
        {"5!", 2, ValueType::SINGLE, " 5"},
        {"7%", 2, ValueType::INTEGER, " 7"},
        {"7.9%", 4, ValueType::INTEGER, " 7"},
        {"40000%", 6, ValueType::INTEGER, "OV"},
        {"1E39", 4, ValueType::SINGLE, "OV"},
        {"1E-50", 5, ValueType::SINGLE, " 0"},
        {"0.1", 3, ValueType::SINGLE, " .1"},
        {"3.14159265358979", 16, ValueType::DOUBLE, " 3.14159265358979"},
        {"X", 0, ValueType::SINGLE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedNumber parsed = parseNumber(c.text);
        EXPECT_EQ(parsed.length, c.length);
        // Without a number, only the length has a meaning to check.
        if (!c.printed) continue;
        EXPECT_EQ(parsed.type, c.type);
        if (std::string(c.printed) == "OV") {
            EXPECT_TRUE(parsed.overflow);
            continue;
        }
        EXPECT_FALSE(parsed.overflow);
        // An integer constant's value is in parsed.integer, the other types' in parsed.value.
        EXPECT_EQ(parsed.type == ValueType::INTEGER ? formatInteger(parsed.integer)
                                                    : formatNumber(parsed.value, parsed.type),
                  c.printed);
    }
}

// The digits are rounded before the layout is chosen: 999999.7 becomes 1000000 at six digits, one
// too many for plain form, and so prints as 1E+06. Among small values .01 stays plain, while
// .0099999 and .001 take an exponent. Doubles show up to 16 digits and write D for E. A space
// stands where a minus sign would go.
TEST(Numbers, PrintFormat) {
    const MsFloat one = numberFromWhole(false, 1), two = numberFromWhole(false, 2),
                  three = numberFromWhole(false, 3);
    struct Case {
        MsFloat value;
        ValueType type;
        const char* printed;
    };
    const Case cases[] = {
        {numberFromWhole(false, 0), ValueType::INTEGER, " 0"},
        {numberFromWhole(true, 32768), ValueType::INTEGER, "-32768"},
        {{}, ValueType::SINGLE, " 0"},
        {quotient(one, three, SINGLE_MANTISSA_BITS), ValueType::SINGLE, " .333333"},
        {quotient(two, three, SINGLE_MANTISSA_BITS), ValueType::SINGLE, " .666667"},
        {negated(quotient(two, three, SINGLE_MANTISSA_BITS)), ValueType::SINGLE, "-.666667"},
        {single("100"), ValueType::SINGLE, " 100"},
        {single("999999"), ValueType::SINGLE, " 999999"},
        {single("1000000"), ValueType::SINGLE, " 1E+06"},
        {single("999999.7"), ValueType::SINGLE, " 1E+06"},
        {single("123456.7"), ValueType::SINGLE, " 123457"},
        {negated(single("2.5")), ValueType::SINGLE, "-2.5"},
        {single(".01"), ValueType::SINGLE, " .01"},
        {single(".0099999"), ValueType::SINGLE, " 9.9999E-03"},
        {single(".001"), ValueType::SINGLE, " 1E-03"},
        {single(".0012345"), ValueType::SINGLE, " 1.2345E-03"},
        {single("1.5E10"), ValueType::SINGLE, " 1.5E+10"},
        {single("1E38"), ValueType::SINGLE, " 1E+38"},
        {single("3.14159265"), ValueType::SINGLE, " 3.14159"},
        {single("1.7E-38"), ValueType::SINGLE, " 1.7E-38"},
        {quotient(one, three, DOUBLE_MANTISSA_BITS), ValueType::DOUBLE, " .3333333333333333"},
        {quotient(two, three, DOUBLE_MANTISSA_BITS), ValueType::DOUBLE, " .6666666666666667"},
        {doubled("1D16"), ValueType::DOUBLE, " 1D+16"},
        {doubled("123456789012"), ValueType::DOUBLE, " 123456789012"},
        {doubled(".1"), ValueType::DOUBLE, " .1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.type), c.printed);
}

} // namespace
