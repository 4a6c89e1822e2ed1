// PRINT USING: values laid out by the fields of a format string.
//
// A numeric field is #s, with a point and #s after it, commas among the #s before the point (a
// comma every three digits), ** before them to fill with stars, $$ for a dollar sign before the
// digits (**$ both), a + before for the sign always, a + or - after for the sign behind the number
// (- only when negative). A number takes as many characters as its field; one too long for it is
// printed whole after a %. A string field is ! (the first character) or % spaces % (as many
// characters as the field is wide). Anything else in the format is printed as it stands; the
// format starts again when values are left at its end, and ends at a field without a value.
#include "basic/interpreter_core.h"

#include <string>

namespace {

struct Field {
    enum Kind { NONE, NUMBER, FIRST_CHARACTER, STRING } kind = NONE;
    std::size_t length = 0; // characters of the format it takes, and of the output
    int after = 0;          // digits after the point
    bool point = false, commas = false, stars = false, dollar = false, leadingPlus = false;
    char trailingSign = 0; // '+', '-' or 0
};

// The field that starts at format[at], or NONE.
Field fieldAt(const std::string& format, std::size_t at) {
    Field field;
    const auto is = [&](std::size_t i, char c) { return i < format.size() && format[i] == c; };
    if (is(at, '!')) return {Field::FIRST_CHARACTER, 1};
    if (is(at, '%')) {
        std::size_t end = at + 1;
        while (is(end, ' '))
            ++end;
        if (is(end, '%')) return {Field::STRING, end - at + 1};
        return field;
    }
    std::size_t i = at;
    if (is(i, '+')) {
        field.leadingPlus = true;
        ++i;
    }
    if (is(i, '*') && is(i + 1, '*')) {
        field.stars = true;
        i += 2;
        if (is(i, '$')) {
            field.dollar = true;
            ++i;
        }
    } else if (is(i, '$') && is(i + 1, '$')) {
        field.dollar = true;
        i += 2;
    }
    bool digits = field.stars || field.dollar;
    while (is(i, '#') || (digits && is(i, ','))) {
        field.commas = field.commas || format[i] == ',';
        digits = true;
        ++i;
    }
    if (is(i, '.') && (digits || is(i + 1, '#'))) {
        field.point = true;
        ++i;
        while (is(i, '#')) {
            ++field.after;
            ++i;
        }
        digits = true;
    }
    if (!digits) return {};
    if (!field.leadingPlus && (is(i, '+') || is(i, '-'))) field.trailingSign = format[i++];
    field.kind = Field::NUMBER;
    field.length = i - at;
    return field;
}

std::string withCommas(const std::string& digits) {
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// The number laid out in its field.
std::string numberInField(const MsFloat& number, const Field& field) {
    const bool negative = number.negative && !number.isZero();
    // The magnitude times 10^after, rounded half away from zero, in whole numbers.
    MsFloat scaled = negative ? negated(number) : number;
    bool overflow = false;
    for (int i = 0; i < field.after && !overflow; ++i)
        overflow = multiplyNumbers(scaled, numberFromWhole(false, 10), 64, scaled) != MathStatus::OK;
    MsFloat half = numberFromWhole(false, 1);
    half.exponent -= 1;
    bool ignored = false;
    uint64_t whole = 0;
    overflow = overflow || addNumbers(scaled, half, 64, scaled) != MathStatus::OK ||
               !wholeTowardZero(scaled, ignored, whole) || whole >= 10000000000000000000ull;
    std::string digits = overflow ? std::string(40, '9') : std::to_string(whole);
    if (digits.size() <= static_cast<std::size_t>(field.after))
        digits.insert(0, static_cast<std::size_t>(field.after) + 1 - digits.size(), '0');
    std::string before = digits.substr(0, digits.size() - static_cast<std::size_t>(field.after));
    const std::string after = digits.substr(before.size());
    if (field.commas) before = withCommas(before);
    const std::size_t room = field.length - (field.trailingSign ? 1 : 0);
    const auto build = [&](const std::string& front) {
        std::string text = front + (field.point ? "." + after : "");
        if (field.dollar) text.insert(0, "$");
        if (field.leadingPlus)
            text.insert(0, negative ? "-" : "+");
        else if (negative && field.trailingSign == 0)
            text.insert(0, "-");
        return text;
    };
    std::string body = build(before);
    // A 0 before the point goes when the field has no room for it.
    if (body.size() > room && field.point && before == "0") body = build("");
    std::string text =
        body.size() > room ? "%" + body : std::string(room - body.size(), field.stars ? '*' : ' ') + body;
    if (field.trailingSign) text += negative ? '-' : field.trailingSign == '+' ? '+' : ' ';
    return text;
}

} // namespace

bool doPrintUsing(Interpreter& in) {
    BasicValue formatValue;
    if (!evaluate(in, formatValue)) return false;
    if (formatValue.type != ValueType::STRING) return in.fail(BasicError::TYPE_MISMATCH);
    if (!in.expect(';')) return false;
    const std::string format = printedValue(in, formatValue);
    bool anyField = false;
    for (std::size_t at = 0; at < format.size() && !anyField; ++at)
        anyField = fieldAt(format, at).kind != Field::NONE;
    if (!anyField) return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
    bool newLine = true;
    std::size_t at = 0;
    for (bool more = true; more;) {
        const uint8_t c = in.skipSpaces();
        more = c != 0 && c != ':' && c != TOKEN_ELSE;
        // The format's text up to its next field (or its end, to start again).
        Field field;
        for (;;) {
            if (at == format.size()) {
                if (!more) break;
                at = 0;
            }
            field = fieldAt(format, at);
            if (field.kind != Field::NONE) break;
            in.print(static_cast<uint8_t>(format[at++]));
        }
        if (!more) break;
        BasicValue value;
        if (!evaluate(in, value)) return false;
        std::string text;
        if (field.kind == Field::NUMBER) {
            if (value.type == ValueType::STRING) return in.fail(BasicError::TYPE_MISMATCH);
            text = numberInField(
                value.type == ValueType::INTEGER ? integerValue(value.integer).number : value.number, field);
        } else {
            if (value.type != ValueType::STRING) return in.fail(BasicError::TYPE_MISMATCH);
            text = printedValue(in, value);
            text.resize(field.length, ' ');
        }
        in.printText(text);
        in.charge(BASIC_COSTS.printCharacter * static_cast<int32_t>(text.size()) +
                  BASIC_COSTS.singleMultiply);
        at += field.length;
        newLine = true;
        if (in.accept(';') || in.accept(',')) newLine = false;
        const uint8_t next = in.skipSpaces();
        if (next == 0 || next == ':' || next == TOKEN_ELSE) {
            // The text after the last field, to the next field or the end.
            while (at < format.size() && fieldAt(format, at).kind == Field::NONE)
                in.print(static_cast<uint8_t>(format[at++]));
            break;
        }
    }
    if (newLine) in.print('\r');
    return true;
}
