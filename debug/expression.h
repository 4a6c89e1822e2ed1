// Conditions of breakpoints: a small expression language over the registers and memory, parsed
// once into postfix code and evaluated on every hit.
//
//   operands   numbers (0x1F, $1F, 1Fh, decimal), registers (A F B C D E H L I, IXH IXL IYH IYL,
//              AF BC DE HL IX IY SP PC, AF' BC' DE' HL'; any case), symbols of the program
//   (X)        the memory byte at X, when X is an operand, a sum or a difference: (HL), (IX+5),
//              (buffer+1); parentheses around any other expression only group it
//   operators  + -   then  &   then  == != < <= > >=   then  &&   then  ||   (tightest first);
//              comparisons and logic give 1 or 0, values are 32-bit and compared unsigned
// A name that is a register is the register, even when the program has a label of that name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cpu.h"
#include "debug/memory_reader.h"

class SymbolTable;

class Expression {
  public:
    enum class Op : uint8_t {
        Number,
        Register,
        Memory,
        Add,
        Subtract,
        And,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        LogicalAnd,
        LogicalOr,
    };
    struct Step {
        Op op;
        uint32_t operand; // the number, or the register's index
    };

    static constexpr size_t MAX_STEPS = 128;

    uint32_t evaluate(const CpuState& cpu, const MemoryReader& read) const;
    bool holds(const CpuState& cpu, const MemoryReader& read) const { return evaluate(cpu, read) != 0; }
    const std::string& text() const { return source; }

  private:
    friend class ExpressionParser;
    std::vector<Step> code;
    std::string source;
};

struct ExpressionError {
    int column = 0; // 1-based position, counted as the caller's firstColumn says
    std::string message;
};

// The expression, or nothing with the error set. Symbols may be null (then no names but registers).
// firstColumn is the column of the text's first character in what the user typed (a condition
// after "ADDR if "), so that every column an error names, in its message too, counts from there.
std::optional<Expression> parseExpression(std::string_view text, const SymbolTable* symbols,
                                          ExpressionError& error, int firstColumn = 1);
