// Expressions: constants, variables, strings, the operators in the BASIC's order (^; unary -;
// * /; + -; the comparisons; NOT; AND; OR) and the functions.
#include <cmath>
#include <string_view>

#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"
#include "basic/tokens.h"

namespace {

// Characters of a constant looked at, at most: digits, a point, an exponent and a mark.
constexpr std::size_t LONGEST_CONSTANT = 48;

// Levels of the evaluator (three to a parenthesis) beyond this are ?OM, as the BASIC's stack would run out.
constexpr int DEEPEST_NESTING = 128;

// One level of nesting, for as long as it lives.
struct Nesting {
    Interpreter& in;
    bool allowed;
    explicit Nesting(Interpreter& interpreter)
        : in(interpreter), allowed(++interpreter.nesting <= DEEPEST_NESTING) {}
    ~Nesting() { --in.nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
};

bool isNumeric(const BasicValue& v) {
    return v.type != ValueType::STRING;
}

int bitsOf(ValueType type) {
    return type == ValueType::DOUBLE ? DOUBLE_MANTISSA_BITS : SINGLE_MANTISSA_BITS;
}

MsFloat floatOf(const BasicValue& v) {
    if (v.type == ValueType::INTEGER)
        return numberFromWhole(v.integer < 0, static_cast<uint64_t>(std::abs(int{v.integer})));
    return v.number;
}

BasicValue floatValue(ValueType type, const MsFloat& number) {
    BasicValue v;
    v.type = type;
    v.number = number;
    return v;
}

bool mathResult(Interpreter& in, MathStatus status) {
    if (status == MathStatus::OVERFLOW) return in.fail(BasicError::OVERFLOW);
    if (status == MathStatus::DIVISION_BY_ZERO) return in.fail(BasicError::DIVISION_BY_ZERO);
    return true;
}

void chargeOperation(Interpreter& in, ValueType type, int32_t singleCost) {
    in.charge(type == ValueType::INTEGER  ? BASIC_COSTS.integerOperation
              : type == ValueType::DOUBLE ? singleCost * BASIC_COSTS.doubleFactor
                                          : singleCost);
}

bool power(Interpreter& in, const BasicValue& a, const BasicValue& b, ValueType type, MsFloat& result) {
    const int bits = bitsOf(type);
    const MsFloat base = floatOf(a), exponent = floatOf(b);
    bool negative = false;
    uint64_t whole = 0;
    // A whole exponent multiplies out; any other goes through the host's pow.
    if (!hasFraction(exponent) && wholeTowardZero(exponent, negative, whole) && whole <= 64) {
        MsFloat product = numberFromWhole(false, 1);
        for (uint64_t i = 0; i < whole; ++i) {
            if (!mathResult(in, multiplyNumbers(product, base, bits, product))) return false;
        }
        if (negative && !mathResult(in, divideNumbers(numberFromWhole(false, 1), product, bits, product)))
            return false;
        result = product;
        return true;
    }
    if (base.negative) return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
    return mathResult(in, fromHostDouble(std::pow(toHostDouble(base), toHostDouble(exponent)), bits, result));
}

bool arithmetic(Interpreter& in, uint8_t op, const BasicValue& a, const BasicValue& b, BasicValue& result) {
    if (!isNumeric(a) || !isNumeric(b)) {
        if (op != TOKEN_PLUS || isNumeric(a) || isNumeric(b)) return in.fail(BasicError::TYPE_MISMATCH);
        if (a.length + b.length > LONGEST_STRING) return in.fail(BasicError::STRING_TOO_LONG);
        uint8_t joined[LONGEST_STRING * 2];
        for (int i = 0; i < a.length; ++i)
            joined[i] = in.peek(static_cast<uint16_t>(a.address + i));
        for (int i = 0; i < b.length; ++i)
            joined[a.length + i] = in.peek(static_cast<uint16_t>(b.address + i));
        in.charge(BASIC_COSTS.stringOperation);
        return makeString(in, joined, static_cast<uint8_t>(a.length + b.length), result);
    }
    if (a.type == ValueType::INTEGER && b.type == ValueType::INTEGER && op != TOKEN_DIVIDE &&
        op != TOKEN_POWER) {
        const int32_t x = a.integer, y = b.integer;
        const int32_t exact = op == TOKEN_PLUS ? x + y : op == TOKEN_MINUS ? x - y : x * y;
        in.charge(BASIC_COSTS.integerOperation);
        if (exact >= -32768 && exact <= 32767) {
            result = integerValue(static_cast<int16_t>(exact));
            return true;
        }
    }
    const ValueType type =
        a.type == ValueType::DOUBLE || b.type == ValueType::DOUBLE ? ValueType::DOUBLE : ValueType::SINGLE;
    const int bits = bitsOf(type);
    MsFloat number;
    MathStatus status = MathStatus::OK;
    switch (op) {
    case TOKEN_PLUS:
        chargeOperation(in, type, BASIC_COSTS.singleAdd);
        status = addNumbers(floatOf(a), floatOf(b), bits, number);
        break;
    case TOKEN_MINUS:
        chargeOperation(in, type, BASIC_COSTS.singleAdd);
        status = subtractNumbers(floatOf(a), floatOf(b), bits, number);
        break;
    case TOKEN_TIMES:
        chargeOperation(in, type, BASIC_COSTS.singleMultiply);
        status = multiplyNumbers(floatOf(a), floatOf(b), bits, number);
        break;
    case TOKEN_DIVIDE:
        chargeOperation(in, type, BASIC_COSTS.singleDivide);
        status = divideNumbers(floatOf(a), floatOf(b), bits, number);
        break;
    default:
        in.charge(BASIC_COSTS.function);
        if (!power(in, a, b, type, number)) return false;
        break;
    }
    if (!mathResult(in, status)) return false;
    result = floatValue(type, number);
    return true;
}

// -1, 0 or 1: a against b, numbers by value, strings byte by byte and then by length.
bool compareValues(Interpreter& in, const BasicValue& a, const BasicValue& b, int& order) {
    if (isNumeric(a) != isNumeric(b)) return in.fail(BasicError::TYPE_MISMATCH);
    if (isNumeric(a)) {
        in.charge(a.type == ValueType::INTEGER && b.type == ValueType::INTEGER ? BASIC_COSTS.integerOperation
                                                                               : BASIC_COSTS.singleAdd);
        order = compareNumbers(floatOf(a), floatOf(b));
        return true;
    }
    in.charge(BASIC_COSTS.stringOperation);
    for (int i = 0; i < a.length && i < b.length; ++i) {
        const uint8_t x = in.peek(static_cast<uint16_t>(a.address + i)),
                      y = in.peek(static_cast<uint16_t>(b.address + i));
        if (x != y) {
            order = x < y ? -1 : 1;
            return true;
        }
    }
    order = a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
    return true;
}

bool parseOr(Interpreter& in, BasicValue& value);

bool readConstant(Interpreter& in, BasicValue& value) {
    char text[LONGEST_CONSTANT];
    std::size_t size = 0;
    for (; size < LONGEST_CONSTANT; ++size) {
        const uint8_t c = in.peek(static_cast<uint16_t>(in.record.textPointer + size));
        if (c == 0) break;
        text[size] = static_cast<char>(c);
    }
    const ParsedNumber parsed = parseNumber({text, size});
    if (parsed.length == 0) return in.fail(BasicError::SYNTAX);
    in.record.textPointer = static_cast<uint16_t>(in.record.textPointer + parsed.length);
    int digits = 0;
    for (std::size_t i = 0; i < parsed.length; ++i)
        digits += text[i] >= '0' && text[i] <= '9';
    in.charge(BASIC_COSTS.constant + digits * BASIC_COSTS.constantDigit);
    if (parsed.overflow) return in.fail(BasicError::OVERFLOW);
    value = parsed.type == ValueType::INTEGER ? integerValue(parsed.integer)
                                              : floatValue(parsed.type, parsed.value);
    return true;
}

bool readStringConstant(Interpreter& in, BasicValue& value) {
    ++in.record.textPointer; // the opening quote
    const uint16_t start = in.record.textPointer;
    while (in.current() != 0 && in.current() != '"')
        ++in.record.textPointer;
    const int length = in.record.textPointer - start;
    if (length > LONGEST_STRING) return in.fail(BasicError::STRING_TOO_LONG);
    if (in.current() == '"') ++in.record.textPointer;
    in.charge(BASIC_COSTS.character * (length + 2));
    value = {};
    value.type = ValueType::STRING;
    value.length = static_cast<uint8_t>(length);
    value.address = start;
    return true;
}

bool parenthesised(Interpreter& in, BasicValue& value) {
    return in.expect('(') && parseOr(in, value) && in.expect(')');
}

bool stringArgument(Interpreter& in, BasicValue& value) {
    if (!parseOr(in, value)) return false;
    return value.type == ValueType::STRING || in.fail(BasicError::TYPE_MISMATCH);
}

bool numberArgument(Interpreter& in, BasicValue& value) {
    if (!parseOr(in, value)) return false;
    return isNumeric(value) || in.fail(BasicError::TYPE_MISMATCH);
}

// The whole part, towards minus infinity (INT) or towards zero (FIX).
BasicValue wholePart(const BasicValue& v, bool towardZero) {
    if (v.type == ValueType::INTEGER) return v;
    bool negative = false;
    uint64_t whole = 0;
    if (!wholeTowardZero(v.number, negative, whole) || !hasFraction(v.number)) return v;
    if (negative && !towardZero) ++whole;
    return floatValue(v.type, numberFromWhole(negative, whole));
}

bool substring(Interpreter& in, const BasicValue& s, int first, int length, BasicValue& result) {
    result = s;
    if (first >= s.length) {
        result.length = 0;
        return true;
    }
    result.address = static_cast<uint16_t>(s.address + first);
    result.length = static_cast<uint8_t>(std::min(length, s.length - first));
    in.charge(BASIC_COSTS.stringOperation);
    return true;
}

bool callFunction(Interpreter& in, uint8_t token, BasicValue& value) {
    ++in.record.textPointer;
    BasicValue argument;
    int32_t number = 0;
    switch (token) {
    case TOKEN_SGN:
    case TOKEN_INT:
    case TOKEN_ABS:
    case TOKEN_FIX:
    case TOKEN_SQR:
        if (!in.expect('(') || !numberArgument(in, argument) || !in.expect(')')) return false;
        in.charge(token == TOKEN_SQR ? BASIC_COSTS.function : BASIC_COSTS.singleAdd);
        if (token == TOKEN_SGN) {
            const int sign = compareNumbers(floatOf(argument), {});
            value = integerValue(static_cast<int16_t>(sign));
        } else if (token == TOKEN_INT || token == TOKEN_FIX) {
            value = wholePart(argument, token == TOKEN_FIX);
        } else if (token == TOKEN_ABS) {
            if (argument.type == ValueType::INTEGER) {
                value = argument.integer == -32768
                            ? floatValue(ValueType::SINGLE, numberFromWhole(false, 32768))
                            : integerValue(static_cast<int16_t>(std::abs(int{argument.integer})));
            } else {
                value = floatValue(argument.type, compareNumbers(argument.number, {}) < 0
                                                      ? negated(argument.number)
                                                      : argument.number);
            }
        } else {
            const MsFloat x = floatOf(argument);
            if (x.negative && !x.isZero()) return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
            const ValueType type = argument.type == ValueType::DOUBLE ? ValueType::DOUBLE : ValueType::SINGLE;
            value.type = type;
            return mathResult(in, fromHostDouble(std::sqrt(toHostDouble(x)), bitsOf(type), value.number));
        }
        return true;
    case TOKEN_RND: {
        // RND(0) a fraction from 0 up to 1, RND(n) a whole number from 1 to n.
        if (!in.expect('(') || !evaluateInteger(in, 0, 32767, number) || !in.expect(')')) return false;
        in.charge(BASIC_COSTS.singleMultiply * 2);
        in.record.randomSeed = in.record.randomSeed * 1103515245u + 12345u;
        const uint32_t bits = in.record.randomSeed >> 8; // 24 bits
        MsFloat fraction;
        divideNumbers(numberFromWhole(false, bits), numberFromWhole(false, 1u << 24), SINGLE_MANTISSA_BITS,
                      fraction);
        if (number == 0) {
            value = floatValue(ValueType::SINGLE, fraction);
        } else {
            value = integerValue(static_cast<int16_t>(1 + static_cast<int64_t>(bits) * number / (1 << 24)));
        }
        return true;
    }
    case TOKEN_LOG:
    case TOKEN_EXP:
    case TOKEN_COS:
    case TOKEN_SIN:
    case TOKEN_TAN:
    case TOKEN_ATN: {
        // In single precision, through the host's library: the result rounded to 24 bits.
        if (!in.expect('(') || !numberArgument(in, argument) || !in.expect(')')) return false;
        in.charge(BASIC_COSTS.function);
        const double x = toHostDouble(floatOf(argument));
        if (token == TOKEN_LOG && x <= 0) return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
        const double result = token == TOKEN_LOG   ? std::log(x)
                              : token == TOKEN_EXP ? std::exp(x)
                              : token == TOKEN_COS ? std::cos(x)
                              : token == TOKEN_SIN ? std::sin(x)
                              : token == TOKEN_TAN ? std::tan(x)
                                                   : std::atan(x);
        value.type = ValueType::SINGLE;
        return mathResult(in, fromHostDouble(result, SINGLE_MANTISSA_BITS, value.number));
    }
    case TOKEN_CINT:
    case TOKEN_CSNG:
    case TOKEN_CDBL: {
        if (!in.expect('(') || !numberArgument(in, argument) || !in.expect(')')) return false;
        in.charge(BASIC_COSTS.integerOperation);
        if (token == TOKEN_CINT) {
            if (!toInteger(in, argument, -32768, 32767, number)) return false;
            value = integerValue(static_cast<int16_t>(number));
            return true;
        }
        value = floatValue(token == TOKEN_CSNG ? ValueType::SINGLE : ValueType::DOUBLE, floatOf(argument));
        return token == TOKEN_CDBL ||
               mathResult(in, roundNumber(value.number, SINGLE_MANTISSA_BITS, value.number));
    }
    case TOKEN_POS:
        if (!in.expect('(') || !parseOr(in, argument) || !in.expect(')')) return false;
        value = integerValue(in.peek(CURSOR_COLUMN));
        return true;
    case TOKEN_MEM:
    case TOKEN_FRE: {
        // MEM and FRE of a number: the free memory; FRE of a string: the free string space.
        bool ofStrings = false;
        if (token == TOKEN_FRE) {
            if (!in.expect('(') || !parseOr(in, argument) || !in.expect(')')) return false;
            ofStrings = argument.type == ValueType::STRING;
        }
        const int32_t free = ofStrings ? in.record.stringTop + 1 - in.peekWord(STRING_SPACE_POINTER)
                                       : in.record.stackPointer - in.peekWord(FREE_MEMORY_POINTER);
        value =
            floatValue(ValueType::SINGLE, numberFromWhole(false, static_cast<uint64_t>(std::max(free, 0))));
        return true;
    }
    case TOKEN_USR: {
        // USR(x): the argument as an integer in the accumulator, the routine called on the
        // processor; the statement runs again from its start when it returns (in.replaying()),
        // taking its result here. Unset (0 or its power-on value), USR is ?FC.
        int32_t x = 0;
        if (!in.expect('(') || !parseOr(in, argument) || !in.expect(')') ||
            !toInteger(in, argument, -32768, 32767, x))
            return false;
        if (in.usrSeen < in.record.usrTaken) {
            value = integerValue(in.record.usrResults[in.usrSeen++]);
            return true;
        }
        const uint16_t routine = in.peekWord(USR_ADDRESS);
        if (routine == 0 || routine == USR_UNSET || !in.machine.callMachineCode ||
            in.usrSeen >= BASIC_USR_HELD)
            return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
        in.charge(BASIC_COSTS.function);
        in.pokeWord(USR_ACCUMULATOR, static_cast<uint16_t>(x));
        in.pokeWord(USR_ACCUMULATOR + 2, 0);
        in.record.usrStatement = in.statementStart;
        in.record.phase = BasicPhase::IN_MACHINE_CODE;
        in.machine.callMachineCode(in.machine.context, routine);
        return false; // the statement stops here, to run again once the routine returns
    }
    case TOKEN_VARPTR: {
        // The address of the variable's value, as a 16-bit integer (negative from 0x8000 on).
        uint16_t address = 0;
        ValueType type = ValueType::SINGLE;
        if (!in.expect('(') || !findVariable(in, address, type) || !in.expect(')')) return false;
        value = integerValue(static_cast<int16_t>(address));
        return true;
    }
    case TOKEN_INSTR: {
        // INSTR([start,] text, wanted): where wanted first stands in text from start on, or 0.
        int32_t start = 1;
        BasicValue wanted;
        if (!in.expect('(')) return false;
        if (!parseOr(in, argument)) return false;
        if (argument.type != ValueType::STRING) {
            if (!toInteger(in, argument, 1, 255, start) || !in.expect(',') || !stringArgument(in, argument))
                return false;
        }
        if (!in.expect(',') || !stringArgument(in, wanted) || !in.expect(')')) return false;
        in.charge(BASIC_COSTS.stringOperation + argument.length * BASIC_COSTS.character);
        int found = 0;
        for (int at = start - 1; found == 0 && at + wanted.length <= argument.length; ++at) {
            int i = 0;
            while (i < wanted.length && in.peek(static_cast<uint16_t>(argument.address + at + i)) ==
                                            in.peek(static_cast<uint16_t>(wanted.address + i)))
                ++i;
            if (i == wanted.length && (wanted.length > 0 || at < argument.length)) found = at + 1;
        }
        value = integerValue(static_cast<int16_t>(found));
        return true;
    }
    case TOKEN_STRING: {
        // STRING$(count, code or text): count of the character (the text's first).
        int32_t count = 0, code = 0;
        if (!in.expect('(') || !evaluateInteger(in, 0, 255, count) || !in.expect(',') ||
            !parseOr(in, argument))
            return false;
        if (argument.type == ValueType::STRING) {
            if (argument.length == 0) return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
            code = in.peek(argument.address);
        } else if (!toInteger(in, argument, 0, 255, code)) {
            return false;
        }
        if (!in.expect(')')) return false;
        uint8_t bytes[LONGEST_STRING];
        for (int i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(code);
        in.charge(BASIC_COSTS.stringOperation + count * BASIC_COSTS.character / 4);
        return makeString(in, bytes, static_cast<uint8_t>(count), value);
    }
    case TOKEN_POINT: return pointValue(in, value);
    case TOKEN_INP:
        if (!in.expect('(') || !evaluateInteger(in, 0, 255, number) || !in.expect(')')) return false;
        value = integerValue(in.machine.readPort
                                 ? in.machine.readPort(in.machine.context, static_cast<uint8_t>(number))
                                 : 255);
        return true;
    case TOKEN_INKEY: {
        const uint8_t key = in.machine.takeKey ? in.machine.takeKey(in.machine.context) : 0;
        in.charge(BASIC_COSTS.stringOperation);
        return makeString(in, &key, key == 0 ? 0 : 1, value);
    }
    case TOKEN_PEEK:
        if (!in.expect('(') || !evaluateInteger(in, -32768, 65535, number) || !in.expect(')')) return false;
        value = integerValue(in.peek(static_cast<uint16_t>(number)));
        return true;
    case TOKEN_LEN:
    case TOKEN_ASC:
    case TOKEN_VAL:
        if (!in.expect('(') || !stringArgument(in, argument) || !in.expect(')')) return false;
        in.charge(BASIC_COSTS.stringOperation);
        if (token == TOKEN_LEN) {
            value = integerValue(argument.length);
        } else if (token == TOKEN_ASC) {
            if (argument.length == 0) return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
            value = integerValue(in.peek(argument.address));
        } else {
            char text[256];
            for (int i = 0; i < argument.length; ++i)
                text[i] = static_cast<char>(in.peek(static_cast<uint16_t>(argument.address + i)));
            std::string_view rest(text, argument.length);
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            bool negative = false;
            if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
                negative = rest.front() == '-';
                rest.remove_prefix(1);
            }
            const ParsedNumber parsed = parseNumber(rest);
            if (parsed.overflow) return in.fail(BasicError::OVERFLOW);
            const ValueType type = parsed.type == ValueType::DOUBLE ? ValueType::DOUBLE : ValueType::SINGLE;
            value = floatValue(type, negative ? negated(parsed.value) : parsed.value);
        }
        return true;
    case TOKEN_CHR: {
        if (!in.expect('(') || !evaluateInteger(in, 0, 255, number) || !in.expect(')')) return false;
        const auto byte = static_cast<uint8_t>(number);
        in.charge(BASIC_COSTS.stringOperation);
        return makeString(in, &byte, 1, value);
    }
    case TOKEN_STR: {
        if (!in.expect('(') || !numberArgument(in, argument) || !in.expect(')')) return false;
        const std::string text = printedValue(in, argument);
        in.charge(BASIC_COSTS.stringOperation);
        return makeString(in, reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<uint8_t>(text.size()), value);
    }
    case TOKEN_LEFT:
    case TOKEN_RIGHT: {
        int32_t length = 0;
        if (!in.expect('(') || !stringArgument(in, argument) || !in.expect(',') ||
            !evaluateInteger(in, 0, 255, length) || !in.expect(')'))
            return false;
        const int first = token == TOKEN_LEFT ? 0 : std::max(0, argument.length - length);
        return substring(in, argument, first, length, value);
    }
    case TOKEN_MID: {
        int32_t first = 0, length = 255;
        if (!in.expect('(') || !stringArgument(in, argument) || !in.expect(',') ||
            !evaluateInteger(in, 1, 255, first))
            return false;
        if (in.accept(',') && !evaluateInteger(in, 0, 255, length)) return false;
        if (!in.expect(')')) return false;
        return substring(in, argument, first - 1, length, value);
    }
    default: return in.fail(isDiskToken(token) ? BasicError::DISK_ONLY : BasicError::SYNTAX);
    }
}

bool parsePrimary(Interpreter& in, BasicValue& value) {
    const uint8_t c = in.skipSpaces();
    if ((c >= '0' && c <= '9') || c == '.') return readConstant(in, value);
    if (c == '"') return readStringConstant(in, value);
    if (c == '(') return parenthesised(in, value);
    if (c >= 'A' && c <= 'Z') {
        uint16_t address = 0;
        ValueType type = ValueType::SINGLE;
        if (!findVariable(in, address, type)) return false;
        value = loadValue(in, address, type);
        return true;
    }
    if (c >= FIRST_TOKEN && !keywordOf(c).empty()) return callFunction(in, c, value);
    return in.fail(BasicError::SYNTAX);
}

bool parsePower(Interpreter& in, BasicValue& value) {
    if (!parsePrimary(in, value)) return false;
    while (in.accept(TOKEN_POWER)) {
        // The exponent may have a minus of its own: 2^-1.
        const bool negative = in.accept(TOKEN_MINUS);
        BasicValue exponent;
        if (!parsePrimary(in, exponent)) return false;
        if (negative) {
            BasicValue zero = integerValue(0);
            if (!arithmetic(in, TOKEN_MINUS, zero, exponent, exponent)) return false;
        }
        if (!arithmetic(in, TOKEN_POWER, value, exponent, value)) return false;
    }
    return true;
}

bool parseUnary(Interpreter& in, BasicValue& value) {
    const Nesting nesting(in);
    if (!nesting.allowed) return in.fail(BasicError::OUT_OF_MEMORY);
    if (in.accept(TOKEN_PLUS)) return parseUnary(in, value);
    if (!in.accept(TOKEN_MINUS)) return parsePower(in, value);
    if (!parseUnary(in, value)) return false;
    if (!isNumeric(value)) return in.fail(BasicError::TYPE_MISMATCH);
    if (value.type == ValueType::INTEGER) {
        value = value.integer == -32768 ? floatValue(ValueType::SINGLE, numberFromWhole(false, 32768))
                                        : integerValue(static_cast<int16_t>(-value.integer));
    } else {
        value.number = negated(value.number);
    }
    in.charge(BASIC_COSTS.integerOperation);
    return true;
}

bool parseTerm(Interpreter& in, BasicValue& value) {
    if (!parseUnary(in, value)) return false;
    for (;;) {
        const uint8_t op = in.skipSpaces();
        if (op != TOKEN_TIMES && op != TOKEN_DIVIDE) return true;
        ++in.record.textPointer;
        BasicValue right;
        if (!parseUnary(in, right) || !arithmetic(in, op, value, right, value)) return false;
    }
}

bool parseSum(Interpreter& in, BasicValue& value) {
    if (!parseTerm(in, value)) return false;
    for (;;) {
        const uint8_t op = in.skipSpaces();
        if (op != TOKEN_PLUS && op != TOKEN_MINUS) return true;
        ++in.record.textPointer;
        BasicValue right;
        if (!parseTerm(in, right) || !arithmetic(in, op, value, right, value)) return false;
    }
}

bool parseComparison(Interpreter& in, BasicValue& value) {
    if (!parseSum(in, value)) return false;
    for (;;) {
        // Any of < = > in any order and combination: <= =< <> >< >= =>.
        int wanted = 0; // bits: 1 less, 2 equal, 4 greater
        for (;;) {
            const uint8_t c = in.skipSpaces();
            const int bit = c == TOKEN_LESS ? 1 : c == TOKEN_EQUAL ? 2 : c == TOKEN_GREATER ? 4 : 0;
            if (bit == 0) break;
            wanted |= bit;
            ++in.record.textPointer;
        }
        if (wanted == 0) return true;
        BasicValue right;
        int order = 0;
        if (!parseSum(in, right) || !compareValues(in, value, right, order)) return false;
        const int got = order < 0 ? 1 : order == 0 ? 2 : 4;
        value = integerValue((wanted & got) != 0 ? -1 : 0);
    }
}

bool parseNot(Interpreter& in, BasicValue& value) {
    const Nesting nesting(in);
    if (!nesting.allowed) return in.fail(BasicError::OUT_OF_MEMORY);
    if (!in.accept(TOKEN_NOT)) return parseComparison(in, value);
    int32_t number = 0;
    if (!parseNot(in, value) || !toInteger(in, value, -32768, 32767, number)) return false;
    value = integerValue(static_cast<int16_t>(~number));
    return true;
}

bool parseAnd(Interpreter& in, BasicValue& value) {
    if (!parseNot(in, value)) return false;
    while (in.accept(TOKEN_AND)) {
        BasicValue right;
        int32_t x = 0, y = 0;
        if (!parseNot(in, right) || !toInteger(in, value, -32768, 32767, x) ||
            !toInteger(in, right, -32768, 32767, y))
            return false;
        in.charge(BASIC_COSTS.integerOperation);
        value = integerValue(static_cast<int16_t>(x & y));
    }
    return true;
}

bool parseOr(Interpreter& in, BasicValue& value) {
    const Nesting nesting(in);
    if (!nesting.allowed) return in.fail(BasicError::OUT_OF_MEMORY);
    if (!parseAnd(in, value)) return false;
    while (in.accept(TOKEN_OR)) {
        BasicValue right;
        int32_t x = 0, y = 0;
        if (!parseAnd(in, right) || !toInteger(in, value, -32768, 32767, x) ||
            !toInteger(in, right, -32768, 32767, y))
            return false;
        in.charge(BASIC_COSTS.integerOperation);
        value = integerValue(static_cast<int16_t>(x | y));
    }
    return true;
}

} // namespace

BasicValue integerValue(int16_t value) {
    BasicValue v;
    v.type = ValueType::INTEGER;
    v.integer = value;
    v.number = numberFromWhole(value < 0, static_cast<uint64_t>(std::abs(int{value})));
    return v;
}

bool evaluate(Interpreter& in, BasicValue& value) {
    return parseOr(in, value);
}

bool evaluateNumber(Interpreter& in, BasicValue& value) {
    return numberArgument(in, value);
}

bool toInteger(Interpreter& in, const BasicValue& value, int32_t low, int32_t high, int32_t& result) {
    if (!isNumeric(value)) return in.fail(BasicError::TYPE_MISMATCH);
    if (value.type == ValueType::INTEGER) {
        result = value.integer;
    } else {
        // Rounded to the nearest whole number, a half away from zero.
        MsFloat rounded;
        MsFloat half = numberFromWhole(false, 1);
        half.exponent -= 1;
        if (addNumbers(value.number.negative ? negated(value.number) : value.number, half, 64, rounded) !=
            MathStatus::OK)
            return in.fail(BasicError::OVERFLOW);
        bool negative = false;
        uint64_t whole = 0;
        if (!wholeTowardZero(rounded, negative, whole) || whole > 65536) return in.fail(BasicError::OVERFLOW);
        result = value.number.negative ? -static_cast<int32_t>(whole) : static_cast<int32_t>(whole);
    }
    if (result < low || result > high)
        return in.fail(high > 32767 || low >= 0 ? BasicError::ILLEGAL_FUNCTION_CALL : BasicError::OVERFLOW);
    return true;
}

bool evaluateInteger(Interpreter& in, int32_t low, int32_t high, int32_t& result) {
    BasicValue value;
    return numberArgument(in, value) && toInteger(in, value, low, high, result);
}

std::string printedValue(Interpreter& in, const BasicValue& value) {
    if (value.type == ValueType::STRING) {
        std::string text;
        for (int i = 0; i < value.length; ++i)
            text += static_cast<char>(in.peek(static_cast<uint16_t>(value.address + i)));
        return text;
    }
    return value.type == ValueType::INTEGER ? formatInteger(value.integer)
                                            : formatNumber(value.number, value.type);
}

bool readLineNumber(Interpreter& in, uint16_t& number) {
    uint8_t c = in.skipSpaces();
    if (c < '0' || c > '9') return in.fail(BasicError::SYNTAX);
    uint32_t value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (value > BASIC_HIGHEST_LINE_NUMBER) return in.fail(BasicError::SYNTAX);
        ++in.record.textPointer;
        in.charge(BASIC_COSTS.character);
        c = in.current();
    }
    number = static_cast<uint16_t>(value);
    return true;
}
