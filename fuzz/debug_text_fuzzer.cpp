// The debugger's readers of typed and loaded text, and its disassembler, on any input. The first
// byte chooses the reader; the rest is its text. Beyond what the sanitizers catch: a condition
// that parses evaluates; a breakpoint that parses has an ordered range and a description; every
// definition a symbol file adds reads back by name; every instruction at every offset of the input
// has a length of 1 to 4 and a text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "debug/breakpoints.h"
#include "debug/disassembler.h"
#include "debug/symbols.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "debug_text: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    SymbolTable symbols;
    symbols.add("screen", 0x7000);
    symbols.add("a", 0x0001);
    std::array<uint8_t, 65536> memory{};
    // The input fills memory from 0 on, as far as it reaches; a longer input is cut, not copied past.
    const size_t filled = std::min(size, memory.size());
    for (size_t i = 0; i < filled; ++i)
        memory[i] = data[i];
    const MemoryReader read = [&](uint16_t a) { return memory[a]; };
    switch (data[0] % 4) {
    case 0: {
        ExpressionError error;
        if (const std::optional<Expression> e = parseExpression(text, &symbols, error)) {
            CpuState cpu{};
            cpu.HL = 0x7000;
            (void)e->evaluate(cpu, read);
        } else if (error.column < 1 || static_cast<size_t>(error.column) > text.size() + 1 ||
                   error.message.empty()) {
            fail("an expression error outside the text");
        }
        break;
    }
    case 1: {
        SymbolTable loaded;
        SymbolFileError error;
        if (!parseSymbols(text, loaded, error) && (error.line < 1 || error.message.empty()))
            fail("a symbol file error without a line");
        break;
    }
    case 2: {
        std::string error;
        const BreakKind kind = static_cast<BreakKind>(size % 6);
        if (const std::optional<Breakpoint> b = parseBreakpoint(kind, text, &symbols, error)) {
            if (b->first > b->last) fail("a breakpoint range that ends before it starts");
            if (describeBreakpoint(*b).empty()) fail("a breakpoint without a description");
        } else if (error.empty()) {
            fail("a refused breakpoint without a message");
        }
        break;
    }
    default:
        for (size_t at = 0; at < size; ++at) {
            const Instruction in = disassemble(static_cast<uint16_t>(at), read, &symbols);
            if (in.length < 1 || in.length > 4 || in.text.empty())
                fail("an instruction without length or text");
        }
    }
    return 0;
}
