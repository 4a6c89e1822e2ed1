// Simple variables in RAM, in the BASIC's layout: a type byte, the name with its second character
// first, then the value; and strings in the string space, made from the top of memory down.
#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"

#include <algorithm>
#include <vector>

namespace {

// The bytes a value takes in RAM. A string's 3 are its length and the address of its text, low
// byte first; the text lies elsewhere. The walks over the variables step by this size, so it must
// agree with what storeValue writes.
int valueSize(ValueType type) {
    return type == ValueType::INTEGER ? 2 : type == ValueType::STRING ? 3 : type == ValueType::SINGLE ? 4 : 8;
}

// Capitals only: line entry has already made the letters outside strings, remarks and DATA
// capitals. Tokens, from 0x80 up, are no letters either, so a keyword ends a name.
bool isLetter(uint8_t c) {
    return c >= 'A' && c <= 'Z';
}

bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// Arrays: type, name (second character first), the offset from the byte after it to the next
// array, the number of dimensions, each dimension's size (2 bytes, the first subscript's first),
// then the elements, the first subscript counting fastest. An array used before a DIM gets 11
// elements (0 to 10) in each dimension.
constexpr int MOST_DIMENSIONS = 8;
// Counts elements, not the highest subscript: 10 is accepted and 11 is an error.
constexpr int DEFAULT_DIMENSION_SIZE = 11;

// Makes the array at the end of the arrays; false with ?OM when memory is short.
bool makeArray(Interpreter& in, uint8_t first, uint8_t second, ValueType type, const int* sizes,
               int dimensions, uint16_t& at) {
    int64_t elements = 1;
    for (int i = 0; i < dimensions; ++i)
        elements *= sizes[i];
    // The offset stored in the array counts this body only. For eleven SINGLE elements in one
    // dimension it is 1 + 2 + 44 = 47, and the whole array takes 52 bytes.
    const int64_t bodySize = 1 + 2 * dimensions + elements * valueSize(type);
    const int64_t whole = 5 + bodySize; // type, name and offset, then the body
    const uint16_t free = in.peekWord(FREE_MEMORY_POINTER);
    // Checked before anything is written, so a failure leaves the arrays as they were. It also
    // keeps the end of the array below the stack pointer, so that the addresses and the offset fit
    // 16 bits.
    if (free + whole + STACK_RESERVE > in.record.stackPointer) return in.fail(BasicError::OUT_OF_MEMORY);
    at = free;
    in.poke(at, static_cast<uint8_t>(type));
    in.poke(static_cast<uint16_t>(at + 1), second);
    in.poke(static_cast<uint16_t>(at + 2), first);
    in.pokeWord(static_cast<uint16_t>(at + 3), static_cast<uint16_t>(bodySize));
    in.poke(static_cast<uint16_t>(at + 5), static_cast<uint8_t>(dimensions));
    for (int i = 0; i < dimensions; ++i)
        in.pokeWord(static_cast<uint16_t>(at + 6 + 2 * i), static_cast<uint16_t>(sizes[i]));
    // The elements start right after the dimension sizes. Zero bytes read back as the integer 0 or
    // as a string of length 0, so a new array needs no other setting up.
    for (int64_t i = 6 + 2 * dimensions; i < whole; ++i)
        in.poke(static_cast<uint16_t>(at + i), 0);
    in.pokeWord(FREE_MEMORY_POINTER, static_cast<uint16_t>(free + whole));
    in.charge(BASIC_COSTS.stringOperation + static_cast<int32_t>(whole) * BASIC_COSTS.character / 4);
    return true;
}

// The array of that name and type, or 0.
uint16_t findArray(Interpreter& in, uint8_t first, uint8_t second, ValueType type) {
    const uint16_t end = in.peekWord(FREE_MEMORY_POINTER);
    // The type is part of the match, so A% and A$ are different arrays. The offset leads from the
    // byte after itself, at + 5, to the next array.
    for (uint16_t at = in.peekWord(ARRAYS_START_POINTER); at < end;) {
        if (static_cast<ValueType>(in.peek(at)) == type && in.peek(static_cast<uint16_t>(at + 1)) == second &&
            in.peek(static_cast<uint16_t>(at + 2)) == first)
            return at;
        const uint16_t next = static_cast<uint16_t>(at + 5 + in.peekWord(static_cast<uint16_t>(at + 3)));
        // An offset that wraps round the 16-bit address would send the walk backwards for ever; it
        // ends as not found instead.
        if (next <= at) return 0;
        at = next;
        in.charge(BASIC_COSTS.variablePassed);
    }
    return 0;
}

// The subscripts in parentheses at the text pointer; false on an error.
bool readSubscripts(Interpreter& in, int* subscripts, int& count) {
    if (!in.expect('(')) return false;
    count = 0;
    do {
        int32_t subscript = 0;
        // Tested before the subscript is read and stored, so the caller's array needs room for
        // MOST_DIMENSIONS entries and no more.
        if (count == MOST_DIMENSIONS) return in.fail(BasicError::SUBSCRIPT);
        // The range takes in negative numbers so that they reach the next test and are reported as
        // a subscript error.
        if (!evaluateInteger(in, -32768, 32767, subscript)) return false;
        if (subscript < 0) return in.fail(BasicError::SUBSCRIPT);
        subscripts[count++] = subscript;
    } while (in.accept(','));
    return in.expect(')');
}

} // namespace

// Finds an element's address, or with dimensioning makes the array. In that case the subscripts
// are the highest ones allowed, and address is left as it was.
bool findArrayElement(Interpreter& in, uint8_t first, uint8_t second, ValueType type, bool dimensioning,
                      uint16_t& address) {
    int subscripts[MOST_DIMENSIONS];
    int count = 0;
    if (!readSubscripts(in, subscripts, count)) return false;
    // Looked up only after the subscripts are read: if evaluating one makes a new simple variable,
    // the arrays move, and an address found earlier would be stale.
    uint16_t at = findArray(in, first, second, type);
    if (dimensioning) {
        if (at != 0) return in.fail(BasicError::REDIMENSIONED);
        int sizes[MOST_DIMENSIONS];
        for (int i = 0; i < count; ++i)
            sizes[i] = subscripts[i] + 1;
        return makeArray(in, first, second, type, sizes, count, at);
    }
    // The default array is made before the subscripts are checked. A(20) on an unknown A therefore
    // ends in a subscript error, but the array with 0 to 10 exists from then on.
    if (at == 0) {
        int sizes[MOST_DIMENSIONS];
        for (int i = 0; i < count; ++i)
            sizes[i] = DEFAULT_DIMENSION_SIZE;
        if (!makeArray(in, first, second, type, sizes, count, at)) return false;
    }
    const int dimensions = in.peek(static_cast<uint16_t>(at + 5));
    if (dimensions != count) return in.fail(BasicError::SUBSCRIPT);
    int64_t index = 0;
    // Going from the last subscript back makes the first one count fastest. With sizes 3 and 4,
    // element (1,2) gives 2, then 2 * 3 + 1 = 7; for SINGLE it lies at at + 6 + 4 + 28. Each
    // subscript is checked against its own size, as one too large could otherwise land on another
    // element.
    for (int i = count - 1; i >= 0; --i) {
        const int size = in.peekWord(static_cast<uint16_t>(at + 6 + 2 * i));
        if (subscripts[i] >= size) return in.fail(BasicError::SUBSCRIPT);
        index = index * size + subscripts[i];
    }
    in.charge(BASIC_COSTS.singleMultiply * count);
    address = static_cast<uint16_t>(at + 6 + 2 * dimensions + index * valueSize(type));
    return true;
}

// Reads a name and its type at the text pointer. Only the first two characters tell variables
// apart, so COUNT and COAL are the same one; the rest are passed over.
bool readVariableName(Interpreter& in, uint8_t& first, uint8_t& second, ValueType& type) {
    first = in.skipSpaces();
    if (!isLetter(first)) return in.fail(BasicError::SYNTAX);
    ++in.record.textPointer;
    second = 0;
    for (uint8_t c = in.current(); isLetter(c) || isDigit(c); c = in.current()) {
        // 0 means no second character yet, and is also what a name of one letter is stored with.
        // No letter or digit is 0, so the two uses do not clash.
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
        // Without a mark, the type comes from the table with one byte for each letter, which
        // clearVariables sets to SINGLE throughout.
        type = static_cast<ValueType>(in.peek(static_cast<uint16_t>(LETTER_TYPES + first - 'A')));
    }
    return true;
}

// Finds a variable, or makes it with a zero value, so that even reading an unknown name takes
// memory. Simple variables lie between the variables and arrays pointers, arrays from there to the
// free memory pointer. Making a simple variable moves the arrays up, so an element's address held
// from before the call must not be used after it.
bool findVariable(Interpreter& in, uint16_t& address, ValueType& type) {
    uint8_t first = 0, second = 0;
    if (!readVariableName(in, first, second, type)) return false;
    in.charge(BASIC_COSTS.variableLookup);
    if (in.current() == '(') return findArrayElement(in, first, second, type, false, address);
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
    // Copied from the last byte down, because the old and new places overlap: going upwards would
    // overwrite bytes still to be moved. The offsets inside the arrays are relative and stay
    // right.
    for (uint16_t from = free; from > end; --from)
        in.poke(static_cast<uint16_t>(from - 1 + size), in.peek(static_cast<uint16_t>(from - 1)));
    in.poke(end, static_cast<uint8_t>(type));
    in.poke(static_cast<uint16_t>(end + 1), second);
    in.poke(static_cast<uint16_t>(end + 2), first);
    for (int i = 3; i < size; ++i)
        in.poke(static_cast<uint16_t>(end + i), 0);
    // Both pointers move by the same size, so the new variable falls before the arrays and their
    // total length is unchanged.
    in.pokeWord(ARRAYS_START_POINTER, static_cast<uint16_t>(end + size));
    in.pokeWord(FREE_MEMORY_POINTER, static_cast<uint16_t>(free + size));
    address = static_cast<uint16_t>(end + 3);
    return true;
}

// Reads the value stored at an address from findVariable. For a string only the length and address
// are taken; the text stays where it is in RAM.
BasicValue loadValue(Interpreter& in, uint16_t address, ValueType type) {
    uint8_t bytes[DOUBLE_SIZE];
    for (int i = 0; i < valueSize(type); ++i)
        bytes[i] = in.peek(static_cast<uint16_t>(address + i));
    BasicValue value;
    value.type = type;
    switch (type) {
    // The cast to 16 bits brings back the sign: bytes FE FF are 0xFFFE, which is -2.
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

// Converts the value to the variable's type and writes it. The bytes are put together first and
// written at the end, so an error on the way leaves the old value in place.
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
        // Normally only the length and address are kept, not the text, so after A$ = B$ both
        // variables may point to the same bytes. collectStrings allows for that.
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
        // Rounding up can carry a number past the largest SINGLE, so the result has to be checked
        // even though the value was valid before.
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

// Empties the variables, arrays, stack and string space, placing the variables right after the
// program. It needs the program start, string space and memory top pointers to be set already, as
// the rest is derived from them.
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
    // The end marker is a link of 0, two bytes long.
    end = static_cast<uint16_t>(end + 2);
    in.pokeWord(VARIABLES_START_POINTER, end);
    in.pokeWord(ARRAYS_START_POINTER, end);
    in.pokeWord(FREE_MEMORY_POINTER, end);
    for (int letter = 0; letter < 26; ++letter)
        in.poke(static_cast<uint16_t>(LETTER_TYPES + letter), static_cast<uint8_t>(ValueType::SINGLE));
    // The stack starts at the bottom of the string space and what was on it is dropped. The room
    // between the free memory pointer and the stack is what findVariable and makeArray draw on.
    in.record.stackPointer = in.peekWord(STRING_SPACE_POINTER);
    // stringTop is the highest free byte of the string space, so with no strings it is the top of
    // memory itself.
    in.record.stringTop = in.peekWord(MEMORY_TOP_POINTER);
    in.record.collectedTop = in.record.stringTop;
    in.record.dataPointer = 0;
    in.record.contPointer = 0; // after RUN, CLEAR, NEW or a line stored, CONT cannot go on
}

// Copies bytes into the string space just below the strings already there. With stringTop at 1000,
// a string of 5 takes 996 to 1000 and leaves stringTop at 995. An empty string takes no room. When
// space is short it fails without collecting.
bool makeString(Interpreter& in, const uint8_t* bytes, uint8_t length, BasicValue& value) {
    const uint16_t bottom = in.peekWord(STRING_SPACE_POINTER);
    // Kept as an int so that a start below 0 compares as too low and does not wrap to a high
    // address.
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

// Only strings that a variable or array element points to survive, and only those descriptors are
// given the new addresses. A BasicValue held elsewhere across this call keeps its old address,
// which may then hold other text.
void collectStrings(Interpreter& in) {
    // Every string of a variable or an array element that lies in the string space, highest first,
    // moved up against the top of memory in that order; the rest of the space is free again.
    const uint16_t bottom = in.peekWord(STRING_SPACE_POINTER), top = in.peekWord(MEMORY_TOP_POINTER);
    std::vector<uint16_t> descriptors; // the address of each string's length byte
    const uint16_t arrays = in.peekWord(ARRAYS_START_POINTER), free = in.peekWord(FREE_MEMORY_POINTER);
    for (uint16_t at = in.peekWord(VARIABLES_START_POINTER); at < arrays;) {
        const auto type = static_cast<ValueType>(in.peek(at));
        if (type == ValueType::STRING) descriptors.push_back(static_cast<uint16_t>(at + 3));
        at = static_cast<uint16_t>(at + 3 + valueSize(type));
    }
    for (uint16_t at = arrays; at < free;) {
        const auto type = static_cast<ValueType>(in.peek(at));
        const uint16_t next = static_cast<uint16_t>(at + 5 + in.peekWord(static_cast<uint16_t>(at + 3)));
        if (type == ValueType::STRING) {
            // Skips the same header as findArrayElement does: 6 bytes and 2 for each dimension.
            const uint16_t elements =
                static_cast<uint16_t>(at + 6 + 2 * in.peek(static_cast<uint16_t>(at + 5)));
            for (uint16_t element = elements; element + 3 <= next;
                 element = static_cast<uint16_t>(element + 3))
                descriptors.push_back(element);
        }
        if (next <= at) break;
        at = next;
    }
    const auto addressOf = [&](uint16_t descriptor) {
        return in.peekWord(static_cast<uint16_t>(descriptor + 1));
    };
    // Strings whose text lies outside the string space, such as below it in the program, must stay
    // where they are. Dropping the empty ones also means that each string moved lowers target.
    std::erase_if(descriptors,
                  [&](uint16_t d) { return in.peek(d) == 0 || addressOf(d) < bottom || addressOf(d) > top; });
    // Highest first, so that a string moving up lands on room already vacated and not on one still
    // waiting to be moved.
    std::sort(descriptors.begin(), descriptors.end(),
              [&](uint16_t a, uint16_t b) { return addressOf(a) > addressOf(b); });
    // With top at 1000, strings of 20 bytes at 950 and 10 bytes at 900 go to 981 and 971, and
    // stringTop becomes 970.
    int target = top + 1; // the lowest byte kept so far
    uint16_t lastSource = 0, lastTarget = 0;
    for (const uint16_t descriptor : descriptors) {
        const uint8_t length = in.peek(descriptor);
        const uint16_t source = addressOf(descriptor);
        // Two variables may share one string: it is moved once.
        if (source == lastSource && target <= top) {
            in.pokeWord(static_cast<uint16_t>(descriptor + 1), lastTarget);
            continue;
        }
        target -= length;
        // From the last byte down: a string moved up by less than its length overlaps its old
        // place, and copying upwards would spoil its end.
        for (int i = length - 1; i >= 0; --i)
            in.poke(static_cast<uint16_t>(target + i), in.peek(static_cast<uint16_t>(source + i)));
        in.pokeWord(static_cast<uint16_t>(descriptor + 1), static_cast<uint16_t>(target));
        lastSource = source;
        lastTarget = static_cast<uint16_t>(target);
        in.charge(BASIC_COSTS.stringOperation + length * BASIC_COSTS.character / 4);
    }
    in.record.stringTop = static_cast<uint16_t>(target - 1);
    in.record.collectedTop = in.record.stringTop;
}
