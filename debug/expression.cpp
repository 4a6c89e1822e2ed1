/*
 * Turns the text of a condition into postfix steps in one left-to-right pass, then computes its
 * value later on a small stack. The parser appends to the expression it is building: operands as
 * they are met, an operator once its right side has been parsed, so evaluation needs no
 * precedence. Both halves share the register table, since parsing stores an index into it and
 * evaluation calls the getter at that index. Evaluation does no checks of its own and relies on
 * the parser for well-formed, length-limited code.
 */
#include "debug/expression.h"

#include <iterator>

#include "debug/number.h"
#include "debug/symbols.h"

namespace {

uint32_t high(uint16_t pair) {
    return pair >> 8;
}
uint32_t low(uint16_t pair) {
    return pair & 0xFF;
}

// The step's operand of a register is its place in this table.
struct RegisterName {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    uint32_t (*value)(const CpuState&);
};

// Names must be upper case, because the lookup folds only the typed name. The table must stay
// under 256 entries: the lookup counts in a uint8_t, which would wrap and never finish.
constexpr RegisterName REGISTERS[] = {
    {"A", [](const CpuState& c) { return high(c.AF); }},
    {"F", [](const CpuState& c) { return low(c.AF); }},
    {"B", [](const CpuState& c) { return high(c.BC); }},
    {"C", [](const CpuState& c) { return low(c.BC); }},
    {"D", [](const CpuState& c) { return high(c.DE); }},
    {"E", [](const CpuState& c) { return low(c.DE); }},
    {"H", [](const CpuState& c) { return high(c.HL); }},
    {"L", [](const CpuState& c) { return low(c.HL); }},
    {"IXH", [](const CpuState& c) { return high(c.IX); }},
    {"IXL", [](const CpuState& c) { return low(c.IX); }},
    {"IYH", [](const CpuState& c) { return high(c.IY); }},
    {"IYL", [](const CpuState& c) { return low(c.IY); }},
    {"I", [](const CpuState& c) { return uint32_t{c.I}; }},
    {"AF", [](const CpuState& c) { return uint32_t{c.AF}; }},
    {"BC", [](const CpuState& c) { return uint32_t{c.BC}; }},
    {"DE", [](const CpuState& c) { return uint32_t{c.DE}; }},
    {"HL", [](const CpuState& c) { return uint32_t{c.HL}; }},
    {"IX", [](const CpuState& c) { return uint32_t{c.IX}; }},
    {"IY", [](const CpuState& c) { return uint32_t{c.IY}; }},
    {"SP", [](const CpuState& c) { return uint32_t{c.SP}; }},
    {"PC", [](const CpuState& c) { return uint32_t{c.PC}; }},
    {"AF'", [](const CpuState& c) { return uint32_t{c.AF2}; }},
    {"BC'", [](const CpuState& c) { return uint32_t{c.BC2}; }},
    {"DE'", [](const CpuState& c) { return uint32_t{c.DE2}; }},
    {"HL'", [](const CpuState& c) { return uint32_t{c.HL2}; }},
};

std::optional<uint8_t> registerNamed(std::string_view name) {
    for (uint8_t index = 0; index < std::size(REGISTERS); ++index) {
        const std::string_view candidate = REGISTERS[index].name;
        // Lengths must agree, so A never matches the start of AF, nor AF the start of AF'.
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = (name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]) == candidate[i];
        if (same) return index;
    }
    return std::nullopt;
}

} // namespace

// Recursive descent, one function per precedence level, each appending its postfix code.
class ExpressionParser {
  public:
    ExpressionParser(std::string_view text, const SymbolTable* symbols, ExpressionError& error,
                     int firstColumn)
        : text(text), symbols(symbols), error(error), firstColumn(firstColumn) {}

    // Meant to be called once per parser: the result is moved out at the end, and the position and
    // failure state are never reset.
    std::optional<Expression> parse() {
        skipSpaces();
        if (position == text.size()) fail("empty expression");
        if (failed || !logicalOr()) return std::nullopt;
        skipSpaces();
        // The grammar stops quietly at what it cannot use, so leftovers are caught here: "A == 1)"
        // parses up to the bracket, which is then reported.
        if (position != text.size()) {
            fail("unexpected '" + std::string(1, text[position]) + "'");
            return std::nullopt;
        }
        // This limit is what keeps evaluate() inside its fixed stack, which has no bounds check.
        if (result.code.size() > Expression::MAX_STEPS) {
            fail("expression too long", 0);
            return std::nullopt;
        }
        result.source = std::string(text);
        return std::move(result);
    }

  private:
    using Op = Expression::Op;
    // What a parsed part ends with, so that parentheses know whether they hold an address.
    enum class Shape { Operand, Sum, Other };

    std::string_view text;
    const SymbolTable* symbols;
    ExpressionError& error;
    int firstColumn;
    size_t position = 0;
    Expression result;
    bool failed = false;
    // Describes the part parsed last. Parsing a right operand overwrites it, so the operator
    // functions set it again after emitting.
    Shape shape = Shape::Other;
    int nesting = 0;
    static constexpr int MAX_NESTING = 32;

    // Keeps only the first error, the one nearest the cause, and returns false so that callers can
    // fail and return in one statement. `at` is a 0-based offset in the text: with firstColumn 9,
    // offset 3 is reported as column 12.
    bool fail(std::string message, size_t at) {
        if (!failed) error = {columnOf(at), std::move(message)};
        failed = true;
        return false;
    }
    bool fail(std::string message) { return fail(std::move(message), position); }
    int columnOf(size_t at) const { return static_cast<int>(at) + firstColumn; }
    void emit(Op op, uint32_t operand = 0) { result.code.push_back({op, operand}); }
    void skipSpaces() {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
            ++position;
    }
    // Spaces stay consumed even when the token does not match, which is harmless because the next
    // reader would skip them too.
    bool accept(std::string_view token) {
        skipSpaces();
        if (text.substr(position, token.size()) != token) return false;
        position += token.size();
        return true;
    }
    // A one-character operator that is not the start of a two-character one.
    bool acceptSingle(char c, char notFollowedBy) {
        skipSpaces();
        if (position >= text.size() || text[position] != c) return false;
        // Leaves "&&" whole for logicalAnd(); otherwise bitAnd() would take its first half and
        // then fail on the second.
        if (position + 1 < text.size() && text[position + 1] == notFollowedBy) return false;
        ++position;
        return true;
    }

    // Lowest precedence, so it is also where a parenthesised group starts again. "A || B && C"
    // becomes A B C && ||.
    bool logicalOr() {
        if (!logicalAnd()) return false;
        while (accept("||")) {
            if (!logicalAnd()) return false;
            emit(Op::LogicalOr);
            shape = Shape::Other;
        }
        return true;
    }
    bool logicalAnd() {
        if (!comparison()) return false;
        while (accept("&&")) {
            if (!comparison()) return false;
            emit(Op::LogicalAnd);
            shape = Shape::Other;
        }
        return true;
    }
    bool comparison() {
        if (!bitAnd()) return false;
        for (;;) {
            Op op;
            // Two-character operators are tried before their one-character beginnings; with "<"
            // first, "A <= 5" would leave "=" to be read as an operand. Chains group from the
            // left: 5 > 4 > 3 is 1 > 3, which is 0.
            if (accept("=="))
                op = Op::Equal;
            else if (accept("!="))
                op = Op::NotEqual;
            else if (accept("<="))
                op = Op::LessEqual;
            else if (accept(">="))
                op = Op::GreaterEqual;
            else if (accept("<"))
                op = Op::Less;
            else if (accept(">"))
                op = Op::Greater;
            else
                return true;
            if (!bitAnd()) return false;
            emit(op);
            shape = Shape::Other;
        }
    }
    bool bitAnd() {
        if (!sum()) return false;
        while (acceptSingle('&', '&')) {
            if (!sum()) return false;
            emit(Op::And);
            shape = Shape::Other;
        }
        return true;
    }
    // Groups from the left, so 10-3-2 becomes 10 3 - 2 - and gives 5.
    bool sum() {
        if (!operand()) return false;
        for (;;) {
            Op op;
            if (accept("+"))
                op = Op::Add;
            else if (accept("-"))
                op = Op::Subtract;
            else
                return true;
            if (!operand()) return false;
            emit(op);
            shape = Shape::Sum;
        }
    }
    bool operand() {
        skipSpaces();
        const size_t start = position;
        if (position == text.size()) return fail("expected a value at the end");
        const char c = text[position];
        if (c == '(') {
            // Bounds the recursion, since one parenthesis goes down through all the precedence
            // levels again. The 33rd open one is refused.
            if (++nesting > MAX_NESTING) return fail("parentheses nested too deeply");
            ++position;
            if (!logicalOr()) return false;
            --nesting;
            if (!accept(")"))
                return fail("missing ')' for the '(' at column " + std::to_string(columnOf(start)));
            // A group stays a group when parenthesised again: ((A == 1)) reads no memory.
            if (shape == Shape::Other) return true;
            // The address is already on the stack and the byte replaces it. The result counts as
            // an operand, so ((HL)) reads again, at the address given by the byte at HL.
            emit(Op::Memory);
            shape = Shape::Operand;
            return true;
        }
        if (c == '$' || (c >= '0' && c <= '9')) {
            // Takes the whole word before judging it, so that a typing error such as 12xyz is
            // quoted in full. A number must start with a digit or $: FFh is looked up as a name
            // instead.
            while (position < text.size() && (isNameChar(text[position]) || text[position] == '$'))
                ++position;
            const std::string_view token = text.substr(start, position - start);
            const std::optional<uint32_t> value = parseNumber(token);
            if (!value)
                return fail("'" + std::string(token) + "' is not a number (0x1F, $1F, 1Fh or decimal)",
                            start);
            emit(Op::Number, *value);
            shape = Shape::Operand;
            return true;
        }
        if (isNameStart(c)) {
            while (position < text.size() && isNameChar(text[position]))
                ++position;
            if (position < text.size() && text[position] == '\'') ++position; // AF' and the others
            const std::string_view name = text.substr(start, position - start);
            if (const std::optional<uint8_t> r = registerNamed(name)) {
                emit(Op::Register, *r);
            } else if (const std::optional<uint16_t> value =
                           symbols ? symbols->valueOf(name) : std::nullopt) {
                // The symbol's value is fixed here as a number; evaluation never looks at the
                // symbol table.
                emit(Op::Number, *value);
            } else {
                return fail("unknown register or symbol '" + std::string(name) + "'", start);
            }
            shape = Shape::Operand;
            return true;
        }
        return fail("expected a number, register, symbol or '(' but found '" + std::string(1, c) + "'");
    }
};

std::optional<Expression> parseExpression(std::string_view text, const SymbolTable* symbols,
                                          ExpressionError& error, int firstColumn) {
    return ExpressionParser(text, symbols, error, firstColumn).parse();
}

// For "(HL) == 0x20" the steps are HL, Memory, 0x20, Equal: the stack holds the address, then the
// byte there, then the byte and 0x20, then 1 or 0.
uint32_t Expression::evaluate(const CpuState& cpu, const MemoryReader& read) const {
    uint32_t stack[MAX_STEPS]; // each step pushes at most one value
    size_t depth = 0;
    for (const Step& step : code) {
        if (step.op == Op::Number) {
            stack[depth++] = step.operand;
            continue;
        }
        if (step.op == Op::Register) {
            stack[depth++] = REGISTERS[step.operand].value(cpu);
            continue;
        }
        if (step.op == Op::Memory) {
            // Addresses wrap to 16 bits: with IX at 2, (IX-5) computes 0xFFFFFFFD and reads
            // 0xFFFD.
            stack[depth - 1] = read(static_cast<uint16_t>(stack[depth - 1]));
            continue;
        }
        const uint32_t right = stack[--depth];
        // The left operand's slot is reused for the result, so a binary step shrinks the stack by
        // one.
        uint32_t& left = stack[depth - 1];
        switch (step.op) {
        case Op::Add: left += right; break;
        // Wraps below zero as unsigned: with A at 0, A-1 is 0xFFFFFFFF, so "A-1 < 5" is false.
        case Op::Subtract: left -= right; break;
        case Op::And: left &= right; break;
        case Op::Equal: left = left == right; break;
        case Op::NotEqual: left = left != right; break;
        case Op::Less: left = left < right; break;
        case Op::LessEqual: left = left <= right; break;
        case Op::Greater: left = left > right; break;
        case Op::GreaterEqual: left = left >= right; break;
        // No short circuit: both sides have been computed by now, including their memory reads.
        case Op::LogicalAnd: left = left != 0 && right != 0; break;
        case Op::LogicalOr: left = left != 0 || right != 0; break;
        default: break;
        }
    }
    // An expression without steps, such as a default-constructed one, gives 0 and so never holds.
    return depth ? stack[0] : 0;
}
