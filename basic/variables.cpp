// Simple variables in RAM, in the BASIC's layout: a type byte, the name with its second character
// first, then the value; and strings in the string space, made from the top of memory down.
#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"

namespace {

int valueSize(ValueType type) {
    return type == ValueType::INTEGER ? 2 : type == ValueType::STRING ? 3 : type == ValueType::SINGLE ? 4 : 8;
}

bool isLetter(uint8_t c) {
    return c >= 'A' && c <= 'Z';
}

bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool findVariable(Interpreter& in, uint16_t& address, ValueType& type) {
    const uint8_t first = in.skipSpaces();
    if (!isLetter(first)) return in.fail(BasicError::SYNTAX);
    ++in.record.textPointer;
    uint8_t second = 0;
    // Only two characters count; the rest of the name is passed over.
    for (uint8_t c = in.current(); isLetter(c) || isDigit(c); c = in.current()) {
        if (second == 0) second = c;
        ++in.record.textPointer;
        in.charge(BASIC_COSTS.character);
    }
    const uint8_t mark = in.current();
    if (mark == '%' || mark == '$' || mark == '!' || mark == '#') {
        type = mark == '%'   ? ValueType::INTEGER
               : mark == '$' ? ValueType::STRING
               : mark == '!' ? ValueType::SINGLE
                             : ValueType::DOUBLE;
        ++in.record.textPointer;
    } else {
        type = static_cast<ValueType>(in.peek(static_cast<uint16_t>(LETTER_TYPES + first - 'A')));
    }
    in.charge(BASIC_COSTS.variableLookup);
    const uint16_t end = in.peekWord(ARRAYS_START_POINTER);
    uint16_t at = in.peekWord(VARIABLES_START_POINTER);
    while (at < end) {
        const auto storedType = static_cast<ValueType>(in.peek(at));
        if (storedType == type && in.peek(static_cast<uint16_t>(at + 1)) == second &&
            in.peek(static_cast<uint16_t>(at + 2)) == first) {
            address = static_cast<uint16_t>(at + 3);
            return true;
        }
        const int size = valueSize(storedType);
        at = static_cast<uint16_t>(at + 3 + size);
        in.charge(BASIC_COSTS.variablePassed);
    }
    // A new one, at the end of the simple variables: the arrays move up to make room.
    const int size = 3 + valueSize(type);
    const uint16_t free = in.peekWord(FREE_MEMORY_POINTER);
    if (free + size + STACK_RESERVE > in.record.stackPointer) return in.fail(BasicError::OUT_OF_MEMORY);
    for (uint16_t from = free; from > end; --from)
        in.poke(static_cast<uint16_t>(from - 1 + size), in.peek(static_cast<uint16_t>(from - 1)));
    in.poke(end, static_cast<uint8_t>(type));
    in.poke(static_cast<uint16_t>(end + 1), second);
    in.poke(static_cast<uint16_t>(end + 2), first);
    for (int i = 3; i < size; ++i)
        in.poke(static_cast<uint16_t>(end + i), 0);
    in.pokeWord(ARRAYS_START_POINTER, static_cast<uint16_t>(end + size));
    in.pokeWord(FREE_MEMORY_POINTER, static_cast<uint16_t>(free + size));
    address = static_cast<uint16_t>(end + 3);
    return true;
}

BasicValue loadValue(Interpreter& in, uint16_t address, ValueType type) {
    uint8_t bytes[DOUBLE_SIZE];
    for (int i = 0; i < valueSize(type); ++i)
        bytes[i] = in.peek(static_cast<uint16_t>(address + i));
    BasicValue value;
    value.type = type;
    switch (type) {
    case ValueType::INTEGER: return integerValue(static_cast<int16_t>(bytes[0] | bytes[1] << 8));
    case ValueType::STRING:
        value.length = bytes[0];
        value.address = static_cast<uint16_t>(bytes[1] | bytes[2] << 8);
        break;
    case ValueType::SINGLE: value.number = unpackSingle(bytes); break;
    case ValueType::DOUBLE: value.number = unpackDouble(bytes); break;
    }
    return value;
}

bool storeValue(Interpreter& in, uint16_t address, ValueType type, const BasicValue& value) {
    if ((type == ValueType::STRING) != (value.type == ValueType::STRING))
        return in.fail(BasicError::TYPE_MISMATCH);
    uint8_t bytes[DOUBLE_SIZE];
    switch (type) {
    case ValueType::INTEGER: {
        int32_t number = 0;
        if (!toInteger(in, value, -32768, 32767, number)) return false;
        bytes[0] = static_cast<uint8_t>(number & 0xFF);
        bytes[1] = static_cast<uint8_t>((number >> 8) & 0xFF);
        break;
    }
    case ValueType::STRING: {
        BasicValue kept = value;
        // A string in the line typed in is gone with the next line: it is copied.
        if (value.address >= LINE_INPUT_BUFFER && value.address < LINE_INPUT_BUFFER + LINE_INPUT_SIZE) {
            uint8_t text[255];
            for (int i = 0; i < value.length; ++i)
                text[i] = in.peek(static_cast<uint16_t>(value.address + i));
            if (!makeString(in, text, value.length, kept)) return false;
        }
        bytes[0] = kept.length;
        bytes[1] = static_cast<uint8_t>(kept.address & 0xFF);
        bytes[2] = static_cast<uint8_t>(kept.address >> 8);
        break;
    }
    case ValueType::SINGLE:
    case ValueType::DOUBLE: {
        MsFloat number =
            value.type == ValueType::INTEGER
                ? numberFromWhole(value.integer < 0, static_cast<uint64_t>(std::abs(int{value.integer})))
                : value.number;
        if (type == ValueType::SINGLE && roundNumber(number, SINGLE_MANTISSA_BITS, number) != MathStatus::OK)
            return in.fail(BasicError::OVERFLOW);
        if (type == ValueType::SINGLE)
            packSingle(number, bytes);
        else
            packDouble(number, bytes);
        break;
    }
    }
    for (int i = 0; i < valueSize(type); ++i)
        in.poke(static_cast<uint16_t>(address + i), bytes[i]);
    return true;
}

void clearVariables(Interpreter& in) {
    uint16_t end = in.peekWord(PROGRAM_START_POINTER);
    // Past the end marker: the lines are passed by their lengths, as their links may be stale.
    // A damaged program ends where its lines would run past the top of memory.
    while (in.peekWord(end) != 0 && end < 0xFFF0) {
        uint16_t next = static_cast<uint16_t>(end + 4);
        while (in.peek(next) != 0 && next != 0xFFFF)
            ++next;
        if (next == 0xFFFF) break;
        end = static_cast<uint16_t>(next + 1);
    }
    end = static_cast<uint16_t>(end + 2);
    in.pokeWord(VARIABLES_START_POINTER, end);
    in.pokeWord(ARRAYS_START_POINTER, end);
    in.pokeWord(FREE_MEMORY_POINTER, end);
    for (int letter = 0; letter < 26; ++letter)
        in.poke(static_cast<uint16_t>(LETTER_TYPES + letter), static_cast<uint8_t>(ValueType::SINGLE));
    in.record.stackPointer = in.peekWord(STRING_SPACE_POINTER);
    in.record.stringTop = in.peekWord(MEMORY_TOP_POINTER);
    in.record.dataPointer = in.peekWord(PROGRAM_START_POINTER);
}

bool makeString(Interpreter& in, const uint8_t* bytes, uint8_t length, BasicValue& value) {
    const uint16_t bottom = in.peekWord(STRING_SPACE_POINTER);
    const int start = in.record.stringTop + 1 - length;
    if (start < bottom) return in.fail(BasicError::OUT_OF_STRING_SPACE);
    in.record.stringTop = static_cast<uint16_t>(start - 1);
    for (int i = 0; i < length; ++i)
        in.poke(static_cast<uint16_t>(start + i), bytes[i]);
    value = {};
    value.type = ValueType::STRING;
    value.length = length;
    value.address = static_cast<uint16_t>(start);
    return true;
}
