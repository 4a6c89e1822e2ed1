/*
 * Keeps a list of breakpoints, decides which one an access hits, and converts breakpoints from
 * typed text and into a description. Adding, removing or switching a breakpoint recomputes one
 * address set per kind of access from the list. A bit in a set says only that some enabled
 * breakpoint covers the address; hit then walks the list to test value and condition. Parsing
 * touches no list: it returns a breakpoint that the caller can pass to add.
 */
#include "debug/breakpoints.h"

#include "debug/disassembler.h"
#include "debug/number.h"
#include "debug/symbols.h"

size_t BreakpointList::add(Breakpoint breakpoint) {
    items.push_back(std::move(breakpoint));
    rebuild();
    return items.size() - 1;
}

// An index past the end is ignored. Later breakpoints move down by one, so indexes returned by add
// before the removal may no longer fit.
void BreakpointList::remove(size_t index) {
    if (index >= items.size()) return;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    rebuild();
}

void BreakpointList::setEnabled(size_t index, bool enabled) {
    if (index >= items.size()) return;
    items[index].enabled = enabled;
    rebuild();
}

void BreakpointList::rebuild() {
    // Everything is cleared and set again because ranges may overlap: clearing only the bits of a
    // removed 8000-80FF would also lose 8010 for another breakpoint there.
    execute.reset(), read.reset(), write.reset(), portIn.reset(), portOut.reset();
    frameInterrupt = false;
    for (const Breakpoint& b : items) {
        if (!b.enabled) continue;
        if (b.kind == BreakKind::FrameInterrupt) {
            frameInterrupt = true;
            continue;
        }
        // The counter is wider than 16 bits, so a range ending at 0xFFFF terminates; a uint16_t
        // would wrap to 0 and loop forever.
        for (unsigned a = b.first; a <= b.last; ++a) {
            switch (b.kind) {
            case BreakKind::Execute: execute.set(a); break;
            case BreakKind::Read: read.set(a); break;
            case BreakKind::Write: write.set(a); break;
            case BreakKind::PortIn: portIn.set(a & 0xFF); break;
            case BreakKind::PortOut: portOut.set(a & 0xFF); break;
            case BreakKind::FrameInterrupt: break;
            }
        }
    }
    // Covers data and port accesses only; execution and the frame interrupt have their own
    // members.
    accesses = read.any() || write.any() || portIn.any() || portOut.any();
}

// Returns the first match in list order, or null. The pointer refers into the list, so it must not
// be kept across add or remove. Ports are compared without masking, so one must arrive as 0 to
// 0xFF to match a parsed breakpoint.
const Breakpoint* BreakpointList::hit(BreakKind kind, uint16_t address, uint8_t value, const CpuState& cpu,
                                      const MemoryReader& memory) const {
    for (const Breakpoint& b : items) {
        if (!b.enabled || b.kind != kind) continue;
        if (kind != BreakKind::FrameInterrupt && (address < b.first || address > b.last)) continue;
        if (b.value && *b.value != value) continue;
        // Tested last, so the condition is evaluated, with its access to memory, only when kind,
        // range and value already fit.
        if (b.condition && !b.condition->holds(cpu, memory)) continue;
        return &b;
    }
    return nullptr;
}

std::string describeBreakpoint(const Breakpoint& b) {
    // Indexed by the numeric value of BreakKind, so the order here must follow the enum.
    static const char* const kinds[] = {"execution at ", "read of ",  "write to ",
                                        "port in ",      "port out ", "frame interrupt"};
    std::string text = kinds[static_cast<int>(b.kind)];
    if (b.kind == BreakKind::FrameInterrupt) return b.condition ? text + " if " + b.condition->text() : text;
    const bool port = b.kind == BreakKind::PortIn || b.kind == BreakKind::PortOut;
    auto number = [port](uint16_t v) { return port ? hexByte(static_cast<uint8_t>(v)) : hexWord(v); };
    text += number(b.first);
    if (b.last != b.first) text += "-" + number(b.last);
    if (b.value) text += (b.kind == BreakKind::Read ? " reading " : " writing ") + hexByte(*b.value);
    if (b.condition) text += " if " + b.condition->text();
    return text;
}

namespace {

// An address, port or value: a number read as hexadecimal or a symbol.
std::optional<uint32_t> addressValue(std::string_view token, const SymbolTable* symbols) {
    if (symbols)
        if (const std::optional<uint16_t> value = symbols->valueOf(token)) return *value;
    return parseNumber(token, true);
}

// Returns `from` itself when no token starts there, which readNumber reports as a missing value.
size_t tokenEnd(std::string_view text, size_t from) {
    while (from < text.size() && (isNameChar(text[from]) || text[from] == '$'))
        ++from;
    return from;
}

std::string at(size_t column, const std::string& message) {
    return "column " + std::to_string(column + 1) + ": " + message;
}

} // namespace

// Accepts FIRST[-LAST][=VALUE] [if CONDITION], with =VALUE for reads and writes only; a frame
// interrupt takes just the condition. On failure it returns nothing and fills error, which success
// leaves untouched.
std::optional<Breakpoint> parseBreakpoint(BreakKind kind, std::string_view text, const SymbolTable* symbols,
                                          std::string& error) {
    Breakpoint b;
    b.kind = kind;
    const bool port = kind == BreakKind::PortIn || kind == BreakKind::PortOut;
    const uint32_t limit = port ? 0xFF : 0xFFFF;
    size_t position = 0;
    auto readNumber = [&](const char* what, uint32_t max) -> std::optional<uint32_t> {
        const size_t start = position;
        position = tokenEnd(text, position);
        const std::string_view token = text.substr(start, position - start);
        if (token.empty()) {
            error = at(start, std::string("expected ") + what);
            return std::nullopt;
        }
        const std::optional<uint32_t> value = addressValue(token, symbols);
        if (!value) {
            error = at(start, "'" + std::string(token) + "' is neither a hexadecimal number nor a symbol");
            return std::nullopt;
        }
        if (*value > max) {
            error = at(start, "'" + std::string(token) + "' is above " + (max == 0xFF ? "0xFF" : "0xFFFF"));
            return std::nullopt;
        }
        return value;
    };
    if (kind != BreakKind::FrameInterrupt) {
        const std::optional<uint32_t> first = readNumber(port ? "a port" : "an address", limit);
        if (!first) return std::nullopt;
        b.first = b.last = static_cast<uint16_t>(*first);
        if (position < text.size() && text[position] == '-') {
            ++position;
            // Kept so that the error points at the second number: 8000-7000 reports column 6.
            const size_t lastAt = position;
            const std::optional<uint32_t> last = readNumber("the end of the range", limit);
            if (!last) return std::nullopt;
            if (*last < *first) {
                error = at(lastAt, "the range ends before it starts");
                return std::nullopt;
            }
            b.last = static_cast<uint16_t>(*last);
        }
        if ((kind == BreakKind::Read || kind == BreakKind::Write) && position < text.size() &&
            text[position] == '=') {
            ++position;
            const std::optional<uint32_t> value = readNumber("a byte value", 0xFF);
            if (!value) return std::nullopt;
            b.value = static_cast<uint8_t>(*value);
        }
    }
    while (position < text.size() && text[position] == ' ')
        ++position;
    if (position == text.size()) return b;
    if (text.substr(position, 3) != "if ") {
        error = at(position, "expected 'if CONDITION' after the " + std::string(port ? "port" : "address"));
        return std::nullopt;
    }
    position += 3;
    ExpressionError expressionError;
    // The last argument is the 1-based column where the condition starts, so its errors count from
    // the start of the whole text: in "8000 if A" the condition is at offset 8, column 9.
    b.condition =
        parseExpression(text.substr(position), symbols, expressionError, static_cast<int>(position) + 1);
    if (!b.condition) {
        // The expression's column is already 1-based and at() adds one, hence the subtraction.
        error = at(static_cast<size_t>(expressionError.column) - 1, expressionError.message);
        return std::nullopt;
    }
    return b;
}
