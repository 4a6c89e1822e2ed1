/*
 * Runs the BASIC a slice at a time: runBasic calls step until its budget is spent or the phase
 * leaves RUNNING, and step reads one token at the text pointer and hands it to the do... function
 * for that statement. Those functions return false after in.fail has set in.error, which the entry
 * points at the end turn into a message and the prompt. The state that must outlive a slice is in
 * BasicRecord and the machine's memory, since an Interpreter is built afresh on entry. FOR and
 * GOSUB keep their frames on a downward-growing stack in that memory. startBasic has to come
 * first, as it sets the pointers the others read.
 */
#include "basic/interpreter.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"
#include "basic/tokeniser.h"
#include "basic/tokens.h"

namespace {

constexpr uint8_t CARRIAGE_RETURN = 13;
// A line of the printer's paper, for LPRINT's commas and TAB (not known for the VZ's printers).
constexpr int PRINTER_COLUMNS = 80;
// A comma in PRINT goes to the next multiple of this, so from column 5 to 16 and from column 16 to
// 32.
constexpr int PRINT_ZONE = 16;

// The texts the BASIC shows.
constexpr const char* START_SCREEN = "PELMO OPEN BASIC 0.1\r"
                                     "WRITTEN FOR PELMO FROM THE VZ\r"
                                     "BASIC'S DOCUMENTED BEHAVIOUR.\r";
constexpr const char* READY_TEXT = "READY\r";
constexpr uint8_t PROMPT = '>';

// The frames on the BASIC's stack, lowest byte first: the token of the statement that made it.
//   FOR:   0x81, variable address (2), type, step (8), limit (8), line (2), text after the FOR (2)
//   GOSUB: 0x91, line (2), text after the GOSUB (2)
constexpr int FOR_FRAME_SIZE = 24;
// Both sizes are the sums of the layouts above: 1+2+1+8+8+2+2 = 24 and 1+2+2 = 5. The stack is
// walked by them, so a change of layout must also reach the offsets in doNext and doReturn and the
// frames built in doFor, doGosub and doOn.
constexpr int GOSUB_FRAME_SIZE = 5;

// Holds DIRECT_LINE while a typed line runs instead of a program line. Errors, breaks, STOP and
// INPUT test for that value.
uint16_t currentLine(Interpreter& in) {
    return in.peekWord(CURRENT_LINE_POINTER);
}

void newLineIfNeeded(Interpreter& in) {
    if (in.peek(CURSOR_COLUMN) != 0) in.print(CARRIAGE_RETURN);
}

void showReady(Interpreter& in) {
    newLineIfNeeded(in);
    in.printText(READY_TEXT);
    in.print(PROMPT);
    in.record.phase = BasicPhase::WAITING_FOR_LINE;
}

// The cont pointer is cleared, so CONT is refused after an error, and a wait still owed is
// dropped. The line number is added only for a program line. The error must be reset here, or the
// loop in runBasic would report it again after the next statement.
void reportError(Interpreter& in) {
    in.record.contPointer = 0;
    in.record.waitCycles = 0;
    newLineIfNeeded(in);
    std::string text = "?" + std::string(BASIC_ERROR_CODES[static_cast<int>(in.error)]) + " ERROR";
    if (currentLine(in) != DIRECT_LINE) text += " IN " + std::to_string(currentLine(in));
    in.printText(text + "\r");
    in.error = BasicError::NONE;
    showReady(in);
}

// Takes the address of a stored line, which is a link word, the line number, then the text up to a
// 0. For a line at 0x8000 the number is read from 0x8002 and the text pointer becomes 0x8004.
// Setting jumped stops step from checking what follows the statement that was left.
void goToLineAt(Interpreter& in, uint16_t at) {
    in.pokeWord(CURRENT_LINE_POINTER, in.peekWord(static_cast<uint16_t>(at + 2)));
    in.record.textPointer = static_cast<uint16_t>(at + 4);
    in.jumped = true;
}

// The place findLine gives need not be the line asked for, so both the program's end (a link of 0)
// and a different number are refused. The current line and text pointer stay as they were on
// failure, and the error message therefore names the line of the jump.
bool goToLine(Interpreter& in, uint16_t number) {
    const uint16_t at = findLine(in, number);
    if (in.peekWord(at) == 0 || in.peekWord(static_cast<uint16_t>(at + 2)) != number)
        return in.fail(BasicError::UNDEFINED_LINE);
    goToLineAt(in, at);
    return true;
}

// To the 0 that ends the line, or (stopAtColon) to the next colon outside quotes.
void skipRest(Interpreter& in, bool stopAtColon) {
    // The pointer stops on the 0 or the colon itself, because step has to see it to go on. In DATA
    // "A:B",C:PRINT the colon inside the quotes is passed and the one before PRINT ends the skip.
    bool quoted = false;
    for (uint8_t c = in.current(); c != 0; c = in.current()) {
        if (c == '"') quoted = !quoted;
        if (c == ':' && stopAtColon && !quoted) return;
        ++in.record.textPointer;
        in.charge(BASIC_COSTS.character);
    }
}

// The stack grows down towards the free memory pointer, and STACK_RESERVE bytes are kept between
// the two. The room is checked before anything is written, so a refused frame leaves the stack
// unchanged. The first byte of the frame lands at the new stack pointer, where the walkers expect
// the token.
bool pushFrame(Interpreter& in, const std::vector<uint8_t>& frame) {
    const uint16_t free = in.peekWord(FREE_MEMORY_POINTER);
    if (in.record.stackPointer < free + frame.size() + STACK_RESERVE)
        return in.fail(BasicError::OUT_OF_MEMORY);
    in.record.stackPointer = static_cast<uint16_t>(in.record.stackPointer - frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
        in.poke(static_cast<uint16_t>(in.record.stackPointer + i), frame[i]);
    in.charge(BASIC_COSTS.stackFrame);
    return true;
}

// Any token but FOR counts as a GOSUB. A third kind of frame would need its own size here, or each
// walk past it would lose its place.
int frameSize(uint8_t token) {
    return token == TOKEN_FOR ? FOR_FRAME_SIZE : GOSUB_FRAME_SIZE;
}

// The FOR frame of the variable at address (any FOR when address is 0) above the nearest GOSUB
// frame, or 0.
uint16_t findForFrame(Interpreter& in, uint16_t variable) {
    // The stack ends where the string space begins, so a stack pointer equal to this means no
    // frames.
    const uint16_t top = in.peekWord(STRING_SPACE_POINTER);
    for (uint16_t at = in.record.stackPointer; at < top;) {
        const uint8_t token = in.peek(at);
        // A GOSUB frame ends the search. A NEXT inside a subroutine therefore cannot step a loop
        // of its caller, and a FOR there does not close the caller's loop on the same variable.
        if (token != TOKEN_FOR) return 0;
        if (variable == 0 || in.peekWord(static_cast<uint16_t>(at + 1)) == variable) return at;
        at = static_cast<uint16_t>(at + frameSize(token));
    }
    return 0;
}

// Gives 8 bytes for any type, so that the limit, line and text stay at fixed offsets in a FOR
// frame. An integer uses the first two, low byte first: 258 is stored as 2, 1 and six zeros.
std::vector<uint8_t> packedNumber(const BasicValue& value, ValueType type) {
    std::vector<uint8_t> bytes(8, 0);
    if (type == ValueType::INTEGER) {
        bytes[0] = static_cast<uint8_t>(value.integer & 0xFF);
        bytes[1] = static_cast<uint8_t>((value.integer >> 8) & 0xFF);
    } else {
        packDouble(value.number, bytes.data());
    }
    return bytes;
}

// Reads back what packedNumber wrote. The type must be the one kept in the same frame, as the
// bytes do not tell. The cast to int16_t brings back the sign: 0xFFFF becomes -1.
BasicValue unpackedNumber(Interpreter& in, uint16_t at, ValueType type) {
    if (type == ValueType::INTEGER) return integerValue(static_cast<int16_t>(in.peekWord(at)));
    uint8_t bytes[DOUBLE_SIZE];
    for (int i = 0; i < DOUBLE_SIZE; ++i)
        bytes[i] = in.peek(static_cast<uint16_t>(at + i));
    BasicValue value;
    value.type = type;
    value.number = unpackDouble(bytes);
    return value;
}

// A number converted to the type of a variable, as storing it there would.
bool convertTo(Interpreter& in, ValueType type, const BasicValue& value, BasicValue& result) {
    if (value.type == ValueType::STRING) return in.fail(BasicError::TYPE_MISMATCH);
    if (type == ValueType::INTEGER) {
        int32_t number = 0;
        if (!toInteger(in, value, -32768, 32767, number)) return false;
        result = integerValue(static_cast<int16_t>(number));
        return true;
    }
    result = value;
    result.type = type;
    if (value.type == ValueType::INTEGER) result.number = integerValue(value.integer).number;
    if (type == ValueType::SINGLE &&
        roundNumber(result.number, SINGLE_MANTISSA_BITS, result.number) != MathStatus::OK)
        return in.fail(BasicError::OVERFLOW);
    return true;
}

// Also runs for a statement that starts with a name and has no LET. The chain stops at the first
// part that fails, so nothing is stored when the expression has an error.
bool doLet(Interpreter& in) {
    uint16_t address = 0;
    ValueType type = ValueType::SINGLE;
    BasicValue value;
    return findVariable(in, address, type) && in.expect(TOKEN_EQUAL) && evaluate(in, value) &&
           storeValue(in, address, type, value);
}

bool doPrint(Interpreter& in) {
    if (in.accept(TOKEN_USING)) return doPrintUsing(in);
    // Tells whether the line is still to be ended. It starts true for a bare PRINT, each
    // separator, @ and TAB makes it false, and anything after them makes it true again. PRINT "A";
    // thus leaves the cursor behind the A.
    bool newLine = true;
    for (;;) {
        const uint8_t c = in.skipSpaces();
        if (c == 0 || c == ':' || c == TOKEN_ELSE) break;
        newLine = true;
        if (c == ';') {
            ++in.record.textPointer;
            newLine = false;
            continue;
        }
        if (c == ',') {
            ++in.record.textPointer;
            const int column = in.column();
            // On the printer, column 70 gives (70 / 16 + 1) * 16 = 80, which is no longer on an
            // 80-column line, so a carriage return is printed instead of spaces. At a zone's first
            // column the comma still moves on by a whole zone.
            const int next = (column / PRINT_ZONE + 1) * PRINT_ZONE;
            if (next >= (in.toPrinter ? PRINTER_COLUMNS : SCREEN_COLUMNS))
                in.print(CARRIAGE_RETURN);
            else
                for (int i = column; i < next; ++i)
                    in.print(' ');
            newLine = false;
            continue;
        }
        if (c == '@') {
            ++in.record.textPointer;
            int32_t position = 0;
            if (!evaluateInteger(in, 0, SCREEN_CELLS - 1, position) || !in.expect(',')) return false;
            if (in.machine.moveCursor && !in.toPrinter && !in.replaying())
                in.machine.moveCursor(in.machine.context, static_cast<uint16_t>(position));
            newLine = false;
            continue;
        }
        if (c == TOKEN_TAB) {
            ++in.record.textPointer;
            int32_t column = 0;
            // Only the closing bracket is asked for, as the opening one belongs to the TAB token.
            if (!evaluateInteger(in, 0, 255, column) || !in.expect(')')) return false;
            // The column wraps at the line's width: TAB(85) on the printer means column 5. When
            // the output is already at or past the column, no space is printed.
            for (int i = in.column(); i < column % (in.toPrinter ? PRINTER_COLUMNS : SCREEN_COLUMNS); ++i)
                in.print(' ');
            newLine = false;
            continue;
        }
        BasicValue value;
        if (!evaluate(in, value)) return false;
        std::string text = printedValue(in, value);
        if (value.type != ValueType::STRING) text += ' ';
        for (const char ch : text) {
            in.print(static_cast<uint8_t>(ch));
            in.charge(BASIC_COSTS.printCharacter);
        }
    }
    if (newLine) in.print(CARRIAGE_RETURN);
    return true;
}

// Must not be given a string: whatever is not an integer is judged by its number field. doIf
// refuses strings before it calls this.
bool isFalse(const BasicValue& condition) {
    return condition.type == ValueType::INTEGER ? condition.integer == 0 : condition.number.isZero();
}

bool doIf(Interpreter& in) {
    BasicValue condition;
    if (!evaluate(in, condition)) return false;
    if (condition.type == ValueType::STRING) return in.fail(BasicError::TYPE_MISMATCH);
    const uint8_t c = in.skipSpaces();
    // THEN, GOTO, or a comma as real programs write it.
    if (c == TOKEN_THEN || c == ',') {
        ++in.record.textPointer;
    } else if (c != TOKEN_GOTO) {
        return in.fail(BasicError::SYNTAX);
    }
    const bool holds = !isFalse(condition);
    if (!holds) {
        // To the ELSE of this IF, passing the IFs (and their ELSEs) inside it.
        int depth = 0;
        bool quoted = false;
        // The pointer moves on before the byte is tested, so a break leaves it just after the
        // ELSE, while running out of line leaves it on the closing 0.
        for (uint8_t b = in.current(); b != 0; b = in.current()) {
            ++in.record.textPointer;
            in.charge(BASIC_COSTS.character);
            if (b == '"') quoted = !quoted;
            if (quoted) continue;
            if (b == TOKEN_IF) ++depth;
            // An ELSE belongs to this IF only when no inner IF is open. With A false in IF A THEN
            // IF B THEN X ELSE Y ELSE Z, the inner IF makes depth 1, the first ELSE brings it back
            // to 0, and the second one ends the search, so Z runs.
            if (b == TOKEN_ELSE && depth-- == 0) break;
        }
        // No ELSE was found. The pointer is on the line's closing 0, so step goes on with the next
        // line.
        if (in.peek(static_cast<uint16_t>(in.record.textPointer - 1)) != TOKEN_ELSE) return true;
    }
    // A number here is the short form, as in THEN 100 or ELSE 100. After IF A GOTO 100 the GOTO
    // token has not been passed yet, so that case falls through and GOTO runs as a statement of
    // its own.
    const uint8_t next = in.skipSpaces();
    if (next >= '0' && next <= '9') {
        uint16_t number = 0;
        return readLineNumber(in, number) && goToLine(in, number);
    }
    // The statements after THEN (or ELSE) run as the rest of the line.
    in.jumped = true;
    return true;
}

// Gives the variable its start value, then pushes a frame for doNext. The start is not compared
// with the limit, so the body runs at least once, even for FOR I=5 TO 1.
bool doFor(Interpreter& in) {
    uint16_t address = 0;
    ValueType type = ValueType::SINGLE;
    BasicValue start, limit, step = integerValue(1);
    if (!findVariable(in, address, type)) return false;
    if (type == ValueType::STRING) return in.fail(BasicError::TYPE_MISMATCH);
    // The start is stored before the limit is worked out, so the limit sees the new value: FOR I=1
    // TO I+5 runs to 6.
    if (!in.expect(TOKEN_EQUAL) || !evaluate(in, start) || !storeValue(in, address, type, start))
        return false;
    if (!in.expect(TOKEN_TO) || !evaluateNumber(in, limit) || !convertTo(in, type, limit, limit))
        return false;
    if (in.accept(TOKEN_STEP) && !evaluateNumber(in, step)) return false;
    if (!convertTo(in, type, step, step)) return false;
    // A FOR of the same variable that is still open is closed, with every FOR inside it.
    const uint16_t open = findForFrame(in, address);
    // The stack grows down, so moving the pointer past the old frame drops it and the newer ones
    // below it. Without this, a program that jumps out of a loop and starts it again would fill
    // the stack.
    if (open != 0) in.record.stackPointer = static_cast<uint16_t>(open + FOR_FRAME_SIZE);
    std::vector<uint8_t> frame = {TOKEN_FOR, static_cast<uint8_t>(address & 0xFF),
                                  static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(type)};
    const std::vector<uint8_t> stepBytes = packedNumber(step, type), limitBytes = packedNumber(limit, type);
    frame.insert(frame.end(), stepBytes.begin(), stepBytes.end());
    frame.insert(frame.end(), limitBytes.begin(), limitBytes.end());
    // The text pointer is now behind the whole FOR statement, which is where each NEXT sends the
    // program back to.
    const uint16_t line = currentLine(in), text = in.record.textPointer;
    frame.insert(frame.end(), {static_cast<uint8_t>(line & 0xFF), static_cast<uint8_t>(line >> 8),
                               static_cast<uint8_t>(text & 0xFF), static_cast<uint8_t>(text >> 8)});
    return pushFrame(in, frame);
}

bool doNext(Interpreter& in) {
    for (;;) {
        uint16_t variable = 0;
        const uint8_t c = in.skipSpaces();
        if (c >= 'A' && c <= 'Z') {
            ValueType type = ValueType::SINGLE;
            if (!findVariable(in, variable, type)) return false;
        }
        const uint16_t frame = findForFrame(in, variable);
        if (frame == 0) return in.fail(BasicError::NEXT_WITHOUT_FOR);
        in.charge(BASIC_COSTS.forStep);
        const uint16_t address = in.peekWord(static_cast<uint16_t>(frame + 1));
        const auto type = static_cast<ValueType>(in.peek(static_cast<uint16_t>(frame + 3)));
        const BasicValue step = unpackedNumber(in, static_cast<uint16_t>(frame + 4), type);
        const BasicValue limit = unpackedNumber(in, static_cast<uint16_t>(frame + 12), type);
        BasicValue value = loadValue(in, address, type);
        BasicValue sum;
        if (type == ValueType::INTEGER) {
            // Added in 32 bits so that leaving the 16-bit range can be seen. A loop up to 32767
            // with step 1 reports an overflow at its last NEXT, since 32768 cannot be stored.
            const int32_t exact = value.integer + step.integer;
            if (exact < -32768 || exact > 32767) return in.fail(BasicError::OVERFLOW);
            sum = integerValue(static_cast<int16_t>(exact));
            in.charge(BASIC_COSTS.integerOperation * 2);
        } else {
            const int bits = type == ValueType::DOUBLE ? DOUBLE_MANTISSA_BITS : SINGLE_MANTISSA_BITS;
            sum = value;
            if (addNumbers(value.number, step.number, bits, sum.number) != MathStatus::OK)
                return in.fail(BasicError::OVERFLOW);
            in.charge(BASIC_COSTS.singleAdd * (type == ValueType::DOUBLE ? BASIC_COSTS.doubleFactor : 1));
        }
        if (!storeValue(in, address, type, sum)) return false;
        const int order = compareNumbers(
            sum.type == ValueType::INTEGER ? integerValue(sum.integer).number : sum.number,
            limit.type == ValueType::INTEGER ? integerValue(limit.integer).number : limit.number);
        const bool down =
            type == ValueType::INTEGER ? step.integer < 0 : step.number.negative && !step.number.isZero();
        if (down ? order >= 0 : order <= 0) {
            // The loop goes on: its own frame stays for the next NEXT, and any FOR opened inside
            // it and left open is dropped.
            in.record.stackPointer = frame;
            in.pokeWord(CURRENT_LINE_POINTER, in.peekWord(static_cast<uint16_t>(frame + 20)));
            in.record.textPointer = in.peekWord(static_cast<uint16_t>(frame + 22));
            in.jumped = true;
            return true;
        }
        // The loop is over, so its frame goes as well. The pointer must be moved before the next
        // name of the list is looked up, or a bare NEXT later would find the finished loop.
        in.record.stackPointer = static_cast<uint16_t>(frame + FOR_FRAME_SIZE);
        if (!in.accept(',')) return true;
    }
}

bool doGosub(Interpreter& in) {
    uint16_t number = 0;
    if (!readLineNumber(in, number)) return false;
    // Both are read after the line number has been passed and before goToLine changes them. They
    // name the place behind the GOSUB, where RETURN continues.
    const uint16_t line = currentLine(in), text = in.record.textPointer;
    if (!pushFrame(in, {TOKEN_GOSUB, static_cast<uint8_t>(line & 0xFF), static_cast<uint8_t>(line >> 8),
                        static_cast<uint8_t>(text & 0xFF), static_cast<uint8_t>(text >> 8)}))
        return false;
    return goToLine(in, number);
}

// Goes from the newest frame to the nearest GOSUB. FOR frames met on the way are loops the
// subroutine left open, and they vanish with it when the stack pointer moves past the GOSUB frame.
bool doReturn(Interpreter& in) {
    const uint16_t top = in.peekWord(STRING_SPACE_POINTER);
    for (uint16_t at = in.record.stackPointer; at < top;
         at = static_cast<uint16_t>(at + frameSize(in.peek(at)))) {
        if (in.peek(at) != TOKEN_GOSUB) continue;
        in.record.stackPointer = static_cast<uint16_t>(at + GOSUB_FRAME_SIZE);
        in.pokeWord(CURRENT_LINE_POINTER, in.peekWord(static_cast<uint16_t>(at + 1)));
        // Here jumped is not set, so step goes on to check that a colon, an ELSE or the line's end
        // follows the GOSUB's line number.
        in.record.textPointer = in.peekWord(static_cast<uint16_t>(at + 3));
        in.charge(BASIC_COSTS.stackFrame);
        return true;
    }
    return in.fail(BasicError::RETURN_WITHOUT_GOSUB);
}

bool doRun(Interpreter& in) {
    const uint8_t c = in.skipSpaces();
    uint16_t number = 0;
    const bool numbered = c >= '0' && c <= '9';
    if (numbered && !readLineNumber(in, number)) return false;
    clearVariables(in);
    const uint16_t at = findLine(in, number);
    if (in.peekWord(at) == 0) {
        if (numbered) return in.fail(BasicError::UNDEFINED_LINE);
        showReady(in);
        return true;
    }
    if (numbered && in.peekWord(static_cast<uint16_t>(at + 2)) != number)
        return in.fail(BasicError::UNDEFINED_LINE);
    goToLineAt(in, at);
    return true;
}

bool doList(Interpreter& in) {
    uint16_t first = 0, last = BASIC_HIGHEST_LINE_NUMBER;
    uint8_t c = in.skipSpaces();
    if (c >= '0' && c <= '9') {
        if (!readLineNumber(in, first)) return false;
        last = first;
    }
    // LIST 100 shows that line alone, LIST 100- from there to the end, LIST -200 from the start up
    // to 200, and LIST 100-200 the lines between.
    if (in.accept(TOKEN_MINUS)) {
        last = BASIC_HIGHEST_LINE_NUMBER;
        c = in.skipSpaces();
        if (c >= '0' && c <= '9' && !readLineNumber(in, last)) return false;
    }
    listProgramOnScreen(in, first, last);
    return true;
}

bool doPoke(Interpreter& in) {
    int32_t address = 0, value = 0;
    // The address may be written signed or unsigned: -28672 and 36864 both become 0x9000 in the
    // cast below.
    if (!evaluateInteger(in, -32768, 65535, address) || !in.expect(',') ||
        !evaluateInteger(in, 0, 255, value))
        return false;
    in.poke(static_cast<uint16_t>(address), static_cast<uint8_t>(value));
    return true;
}

bool doClear(Interpreter& in) {
    const uint8_t c = in.skipSpaces();
    if (c != 0 && c != ':') {
        int32_t size = 0;
        if (!evaluateInteger(in, 0, 32767, size)) return false;
        const uint16_t top = in.peekWord(MEMORY_TOP_POINTER);
        // The subtraction is done in int, so a size larger than the memory goes negative and is
        // refused rather than wrapping. With the top at 0xB7FF, CLEAR 50 makes the string space
        // start at 0xB7CE, 50 bytes with the top one included. CLEAR without a number keeps the
        // present size.
        if (top - size < in.peekWord(VARIABLES_START_POINTER) + STACK_RESERVE)
            return in.fail(BasicError::OUT_OF_MEMORY);
        // The string space keeps a byte at least, so that its start (and the stack's top) stays
        // inside memory when memory reaches 0xFFFF.
        in.pokeWord(STRING_SPACE_POINTER, static_cast<uint16_t>(top - std::max<int32_t>(size, 1) + 1));
    }
    clearVariables(in);
    return true;
}

bool doDim(Interpreter& in) {
    do {
        uint8_t first = 0, second = 0;
        ValueType type = ValueType::SINGLE;
        uint16_t element = 0;
        if (!readVariableName(in, first, second, type) ||
            !findArrayElement(in, first, second, type, true, element))
            return false;
    } while (in.accept(','));
    return true;
}

// The next DATA item's first byte, searched for from the data pointer on: inside a DATA's list,
// or at a colon or line end from which the next DATA is looked for (0: from the program's start).
bool nextDataItem(Interpreter& in, uint16_t& at) {
    // The data pointer has three states: 0 starts at the program's first line, a colon or a 0
    // starts a search from there, and anything else is already the next item of a list.
    at = in.record.dataPointer;
    if (at == 0) {
        at = in.peekWord(PROGRAM_START_POINTER);
        if (in.peekWord(at) == 0) return in.fail(BasicError::OUT_OF_DATA);
        at = static_cast<uint16_t>(at + 4);
    } else if (in.peek(at) != ':' && in.peek(at) != 0) {
        return true;
    }
    bool quoted = false;
    for (;;) {
        const uint8_t c = in.peek(at);
        in.charge(BASIC_COSTS.character);
        if (c == 0) {
            const uint16_t next = static_cast<uint16_t>(at + 1);
            // A link of 0 is the end of the program. The second test catches an address that has
            // wrapped past 0xFFFF, which would otherwise start the search again at the bottom of
            // memory.
            if (in.peekWord(next) == 0 || next < at) return in.fail(BasicError::OUT_OF_DATA);
            at = static_cast<uint16_t>(next + 4);
            quoted = false;
            continue;
        }
        ++at;
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == TOKEN_DATA) return true;
        // The text of a remark is passed whole, so that nothing in it is taken for a DATA or an
        // opening quote.
        if (c == TOKEN_REM) {
            while (in.peek(at) != 0)
                ++at;
        }
    }
}

bool doRead(Interpreter& in) {
    do {
        uint16_t address = 0;
        ValueType type = ValueType::SINGLE;
        uint16_t item = 0;
        if (!findVariable(in, address, type) || !nextDataItem(in, item)) return false;
        while (in.peek(item) == ' ')
            ++item;
        // The item: a quoted string, or the text up to a comma, a colon or the line's end.
        const bool quoted = in.peek(item) == '"';
        if (quoted) ++item;
        uint16_t end = item;
        while (in.peek(end) != 0 &&
               (quoted ? in.peek(end) != '"' : in.peek(end) != ',' && in.peek(end) != ':'))
            ++end;
        uint16_t after = end;
        if (quoted && in.peek(after) == '"') ++after;
        while (in.peek(after) == ' ')
            ++after;
        // Behind a comma the pointer stands on the next item. At the end of a list it stays on the
        // colon or the 0, which makes nextDataItem look for the next DATA. It moves before the
        // item is converted, so an item that fails to convert has still been used up.
        in.record.dataPointer = in.peek(after) == ',' ? static_cast<uint16_t>(after + 1) : after;
        in.charge(BASIC_COSTS.character * (after - item + 1));
        BasicValue value;
        if (type == ValueType::STRING) {
            uint16_t last = end;
            // Spaces at the end are cut from an unquoted string only; those inside quotes are part
            // of the text.
            while (!quoted && last > item && in.peek(static_cast<uint16_t>(last - 1)) == ' ')
                --last;
            value.type = ValueType::STRING;
            // The value points at the bytes in the program text; no copy is made here.
            value.address = item;
            value.length = static_cast<uint8_t>(std::min(last - item, LONGEST_STRING));
        } else {
            // A number, its sign as text; an empty item is 0.
            std::string text;
            for (uint16_t i = item; i < end; ++i)
                text += static_cast<char>(in.peek(i));
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            bool negative = false;
            std::string_view rest = text;
            if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
                negative = rest.front() == '-';
                rest.remove_prefix(1);
            }
            const ParsedNumber parsed = parseNumber(rest);
            // The whole item has to be a number, so 12A is a syntax error.
            if (parsed.length != rest.size() && !rest.empty()) return in.fail(BasicError::SYNTAX);
            if (parsed.overflow) return in.fail(BasicError::OVERFLOW);
            // Only the number field is filled, so a whole number goes on as SINGLE and not as
            // INTEGER. storeValue is given the variable's type along with it.
            value.type = parsed.type == ValueType::DOUBLE ? ValueType::DOUBLE : ValueType::SINGLE;
            value.number = negative ? negated(parsed.value) : parsed.value;
            in.charge(BASIC_COSTS.constant + static_cast<int32_t>(rest.size()) * BASIC_COSTS.constantDigit);
        }
        if (!storeValue(in, address, type, value)) return false;
    } while (in.accept(','));
    return true;
}

bool doOn(Interpreter& in) {
    int32_t choice = 0;
    if (!evaluateInteger(in, -32768, 32767, choice)) return false;
    if (choice < 0 || choice > 255) return in.fail(BasicError::ILLEGAL_FUNCTION_CALL);
    const uint8_t how = in.skipSpaces();
    if (how != TOKEN_GOTO && how != TOKEN_GOSUB) return in.fail(BasicError::SYNTAX);
    ++in.record.textPointer;
    // Entries count from 1. A choice of 0, or one beyond the list, matches none; the list is then
    // read to its end and the next statement follows.
    for (int index = 1;; ++index) {
        uint16_t number = 0;
        if (!readLineNumber(in, number)) return false;
        if (index == choice) {
            // To the end of the list, where a GOSUB comes back to.
            while (in.accept(',')) {
                uint16_t passed = 0;
                if (!readLineNumber(in, passed)) return false;
            }
            if (how == TOKEN_GOTO) return goToLine(in, number);
            // The rest of the list has been passed by now, so the address saved is behind it. In
            // ON 1 GOSUB 100,200:PRINT the RETURN comes back to the colon, not to the 200.
            const uint16_t line = currentLine(in), text = in.record.textPointer;
            if (!pushFrame(in,
                           {TOKEN_GOSUB, static_cast<uint8_t>(line & 0xFF), static_cast<uint8_t>(line >> 8),
                            static_cast<uint8_t>(text & 0xFF), static_cast<uint8_t>(text >> 8)}))
                return false;
            return goToLine(in, number);
        }
        if (!in.accept(',')) return true; // no such entry: on with the next statement
    }
}

// DEFINT A-C,X and the like: the default type of names by their first letter.
bool doDefine(Interpreter& in, ValueType type) {
    do {
        const uint8_t first = in.skipSpaces();
        if (first < 'A' || first > 'Z') return in.fail(BasicError::SYNTAX);
        ++in.record.textPointer;
        uint8_t last = first;
        if (in.accept(TOKEN_MINUS)) {
            last = in.skipSpaces();
            if (last < first || last > 'Z') return in.fail(BasicError::SYNTAX);
            ++in.record.textPointer;
        }
        // One type is kept for each letter, at its distance from A: DEFINT D-F writes offsets 3, 4
        // and 5.
        for (uint8_t letter = first; letter <= last; ++letter)
            in.poke(static_cast<uint16_t>(LETTER_TYPES + letter - 'A'), static_cast<uint8_t>(type));
    } while (in.accept(','));
    return true;
}

bool doInput(Interpreter& in) {
    if (currentLine(in) == DIRECT_LINE) return in.fail(BasicError::ILLEGAL_DIRECT);
    // breakBasic uses this for CONT, so that the prompt is shown again along with the question.
    in.record.inputStatement = static_cast<uint16_t>(in.record.textPointer - 1); // its token
    if (in.skipSpaces() == '"') {
        BasicValue prompt;
        if (!evaluate(in, prompt) || !in.expect(';')) return false;
        in.printText(printedValue(in, prompt));
    }
    in.printText("? ");
    // The variables are not read here. takeInput starts from this pointer once a line has been
    // typed, and the change of phase ends the loop in runBasic until then.
    in.record.inputPointer = in.record.textPointer;
    in.record.phase = BasicPhase::WAITING_FOR_INPUT;
    in.jumped = true;
    return true;
}

// The answer typed to an INPUT: its items given to the variables still wanted, "?? " for more when
// it has too few, "?REDO" and the question again for a number it cannot read.
void takeInput(Interpreter& in, std::span<const uint8_t> typed) {
    std::size_t at = 0;
    in.record.textPointer = in.record.inputPointer;
    for (;;) {
        uint16_t address = 0;
        ValueType type = ValueType::SINGLE;
        // A failure leaves its error in in.error, and enterBasicLine reports it after the return.
        if (!findVariable(in, address, type)) return;
        while (at < typed.size() && typed[at] == ' ')
            ++at;
        // An empty answer ends here as well. The phase is still WAITING_FOR_INPUT, so the next
        // typed line carries on with this variable.
        if (at >= typed.size()) {
            in.printText("?? ");
            return; // inputPointer still names this variable
        }
        const bool quoted = typed[at] == '"';
        if (quoted) ++at;
        std::size_t end = at;
        while (end < typed.size() && (quoted ? typed[end] != '"' : typed[end] != ','))
            ++end;
        std::size_t last = end;
        while (!quoted && last > at && typed[last - 1] == ' ')
            --last;
        BasicValue value;
        if (type == ValueType::STRING) {
            if (!makeString(in, typed.data() + at,
                            static_cast<uint8_t>(std::min<std::size_t>(last - at, 255)), value))
                return;
        } else {
            std::string_view text(reinterpret_cast<const char*>(typed.data()) + at, last - at);
            bool negative = false;
            if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
                negative = text.front() == '-';
                text.remove_prefix(1);
            }
            const ParsedNumber parsed = parseNumber(text);
            // Variables already filled keep their values, and only the rest is asked for again:
            // INPUT A,B answered with 5,X sets A to 5 and then waits for B. A quoted item is
            // refused for a number even if it holds digits.
            if (quoted || parsed.length != text.size() || text.empty() || parsed.overflow) {
                in.printText("?REDO\r? ");
                return;
            }
            value.type = parsed.type == ValueType::DOUBLE ? ValueType::DOUBLE : ValueType::SINGLE;
            value.number = negative ? negated(parsed.value) : parsed.value;
        }
        if (!storeValue(in, address, type, value)) return;
        if (quoted && end < typed.size()) ++end;
        while (end < typed.size() && typed[end] == ' ')
            ++end;
        // Only a comma leads to a further item. Whatever else stands behind a closing quote is
        // dropped with the rest of the line.
        at = end < typed.size() && typed[end] == ',' ? end + 1 : typed.size();
        if (!in.accept(',')) break;
        in.record.inputPointer = in.record.textPointer;
    }
    while (at < typed.size() && typed[at] == ' ')
        ++at;
    if (at < typed.size()) in.printText("?EXTRA IGNORED\r");
    in.record.phase = BasicPhase::RUNNING;
}

// One statement from the text pointer, or the step to the next line at a line's end.
void step(Interpreter& in) {
    const uint8_t c = in.skipSpaces();
    if (c == ':') {
        ++in.record.textPointer;
        in.charge(BASIC_COSTS.character);
        return;
    }
    // The byte after the 0 begins the next line's link word, and a link of 0 means the program is
    // over. A typed line has no successor, so it ends at the prompt.
    if (c == 0) {
        in.charge(BASIC_COSTS.lineStep);
        const uint16_t next = static_cast<uint16_t>(in.record.textPointer + 1);
        if (currentLine(in) == DIRECT_LINE || in.peekWord(next) == 0) {
            showReady(in);
            return;
        }
        goToLineAt(in, next);
        return;
    }
    in.charge(BASIC_COSTS.statement);
    in.jumped = false;
    // Before a statement that may want a string as long as any, the garbage left by those before
    // it is collected, as the string space has little room left. (The temporary strings of an
    // expression live in C++ while it is worked out, so no collection runs inside one.)
    if (in.record.stringTop != in.record.collectedTop &&
        in.record.stringTop + 1 - in.peekWord(STRING_SPACE_POINTER) < LONGEST_STRING)
        collectStrings(in);
    in.statementStart = in.record.textPointer;
    // Results held from USR calls belong to the statement that made them and are dropped when a
    // different one starts.
    if (in.record.usrTaken > 0 && in.record.usrStatement != in.statementStart) in.record.usrTaken = 0;
    // A token is passed here, so the functions below begin behind it, and those that need its
    // address take one off the pointer. A letter is left in place for doLet to read as a name.
    if (c >= FIRST_TOKEN) ++in.record.textPointer;
    bool done = true;
    switch (c) {
    case TOKEN_PRINT: done = cassetteFollows(in) ? doPrintTape(in) : doPrint(in); break;
    case TOKEN_LET: done = doLet(in); break;
    case TOKEN_CSAVE: done = doCsave(in); break;
    case TOKEN_CLOAD:
    case TOKEN_CRUN:
    case TOKEN_VERIFY: done = doTapeRead(in, c, static_cast<uint16_t>(in.record.textPointer - 1)); break;
    case TOKEN_COPY: done = doCopy(in); break;
    case TOKEN_GOTO: {
        uint16_t number = 0;
        done = readLineNumber(in, number) && goToLine(in, number);
        break;
    }
    case TOKEN_GOSUB: done = doGosub(in); break;
    case TOKEN_RETURN: done = doReturn(in); break;
    case TOKEN_IF: done = doIf(in); break;
    case TOKEN_FOR: done = doFor(in); break;
    case TOKEN_NEXT: done = doNext(in); break;
    case TOKEN_REM:
    case TOKEN_APOSTROPHE:
    // An ELSE is met here only when the statements after THEN have run, as doIf jumps past the
    // ELSE for a false condition. The rest of the line is therefore skipped, colons included.
    case TOKEN_ELSE: skipRest(in, false); break;
    case TOKEN_DATA: skipRest(in, true); break;
    case TOKEN_END: showReady(in); return;
    case TOKEN_STOP:
        // STOP typed at the prompt leaves an earlier cont pointer as it was.
        if (currentLine(in) != DIRECT_LINE) {
            in.record.contPointer = in.record.textPointer;
            in.record.contLine = currentLine(in);
        }
        newLineIfNeeded(in);
        in.printText("BREAK IN " + std::to_string(currentLine(in)) + "\r");
        showReady(in);
        return;
    case TOKEN_CONT:
        if (in.record.contPointer == 0) {
            done = in.fail(BasicError::CANT_CONTINUE);
            break;
        }
        in.record.textPointer = in.record.contPointer;
        in.pokeWord(CURRENT_LINE_POINTER, in.record.contLine);
        // Used once: another CONT needs a new STOP or break.
        in.record.contPointer = 0;
        in.jumped = true;
        break;
    case TOKEN_RANDOM:
        // A new start for RND, the same on every run so that a replay gives the same numbers.
        in.record.randomSeed = in.record.randomSeed * 69069u + 1u;
        break;
    case TOKEN_CLS: in.print(CLEAR_SCREEN_CODE); break;
    case TOKEN_NEW:
        clearProgram(in);
        showReady(in);
        return;
    case TOKEN_RUN: done = doRun(in); break;
    case TOKEN_LIST: done = doList(in); break;
    case TOKEN_POKE: done = doPoke(in); break;
    case TOKEN_CLEAR: done = doClear(in); break;
    case TOKEN_DIM: done = doDim(in); break;
    case TOKEN_READ: done = doRead(in); break;
    case TOKEN_RESTORE: in.record.dataPointer = 0; break;
    case TOKEN_ON: done = doOn(in); break;
    case TOKEN_INPUT: done = cassetteFollows(in) ? doInputTape(in) : doInput(in); break;
    case TOKEN_LPRINT:
    case TOKEN_LLIST:
        in.toPrinter = true;
        done = c == TOKEN_LPRINT ? doPrint(in) : doList(in);
        // Reset whether or not the statement worked, so that an error message goes to the screen.
        in.toPrinter = false;
        break;
    case TOKEN_OUT: {
        int32_t port = 0, value = 0;
        done = evaluateInteger(in, 0, 255, port) && in.expect(',') && evaluateInteger(in, 0, 255, value);
        if (done && in.machine.writePort)
            in.machine.writePort(in.machine.context, static_cast<uint8_t>(port), static_cast<uint8_t>(value));
        break;
    }
    case TOKEN_SYSTEM:
        if (!in.machine.enterMonitor) {
            done = in.fail(BasicError::SYNTAX);
            break;
        }
        in.machine.enterMonitor(in.machine.context);
        in.record.phase = BasicPhase::WAITING_FOR_LINE;
        return;
    case TOKEN_SET: done = doSetOrReset(in, true); break;
    case TOKEN_RESET: done = doSetOrReset(in, false); break;
    case TOKEN_MODE: done = doMode(in); break;
    case TOKEN_COLOR: done = doColour(in); break;
    case TOKEN_SOUND: done = doSound(in); break;
    case TOKEN_DEFSTR: done = doDefine(in, ValueType::STRING); break;
    case TOKEN_DEFINT: done = doDefine(in, ValueType::INTEGER); break;
    case TOKEN_DEFSNG: done = doDefine(in, ValueType::SINGLE); break;
    case TOKEN_DEFDBL: done = doDefine(in, ValueType::DOUBLE); break;
    default:
        if (isDiskToken(c))
            done = in.fail(BasicError::DISK_ONLY);
        else if (c >= 'A' && c <= 'Z')
            done = doLet(in);
        else
            done = in.fail(BasicError::SYNTAX);
        break;
    }
    // Once the statement is finished its USR results are of no more use. When it has stopped for
    // machine code they must stay, since it will run again from its start.
    if (in.record.phase != BasicPhase::IN_MACHINE_CODE) in.record.usrTaken = 0;
    if (!done || in.jumped || in.record.phase != BasicPhase::RUNNING) return;
    const uint8_t after = in.skipSpaces();
    // Catches leftovers such as a second expression after a complete statement. After a jump the
    // pointer is elsewhere, and in another phase the statement may be only half read, so both
    // cases return above.
    if (after != 0 && after != ':' && after != TOKEN_ELSE) in.fail(BasicError::SYNTAX);
}

} // namespace

// The memory top pointer must already be set, as it is read here and not written. The start of the
// program and of the string space are set before clearProgram, so that it can lay out an empty
// program between them.
void startBasic(BasicMachine& machine, BasicRecord& record) {
    record = {};
    Interpreter in{machine, record};
    in.pokeWord(PROGRAM_START_POINTER, BASIC_PROGRAM_START);
    const uint16_t top = in.peekWord(MEMORY_TOP_POINTER);
    in.pokeWord(STRING_SPACE_POINTER, static_cast<uint16_t>(top - INITIAL_STRING_SPACE + 1));
    in.pokeWord(CURRENT_LINE_POINTER, DIRECT_LINE);
    clearProgram(in);
    in.print(CLEAR_SCREEN_CODE);
    in.printText(START_SCREEN);
    showReady(in);
}

void enterBasicLine(BasicMachine& machine, BasicRecord& record, std::span<const uint8_t> typed) {
    Interpreter in{machine, record};
    if (record.phase == BasicPhase::WAITING_FOR_INPUT) {
        takeInput(in, typed);
        if (in.error != BasicError::NONE) reportError(in);
        return;
    }
    // A line typed while a program is running is ignored.
    if (record.phase != BasicPhase::WAITING_FOR_LINE) return;
    std::vector<TextUnit> units;
    for (const uint8_t byte : typed)
        units.push_back({byte, false, 0});
    EnteredLine line;
    TextProblem problem;
    // Set before the line is examined, so that an error in it is reported without a line number.
    in.pokeWord(CURRENT_LINE_POINTER, DIRECT_LINE);
    if (!enterLine(units, line, problem)) {
        in.fail(BasicError::SYNTAX);
        reportError(in);
        return;
    }
    if (line.numbered) {
        storeLine(in, line.number, line.bytes.data(), line.bytes.size());
        if (in.error != BasicError::NONE)
            reportError(in);
        else
            in.print(PROMPT);
        return;
    }
    if (line.bytes.empty()) {
        in.print(PROMPT);
        return;
    }
    // The 1 is for the closing 0, by which step finds the end of the line.
    if (line.bytes.size() + 1 > LINE_INPUT_SIZE) {
        in.fail(BasicError::STRING_TOO_LONG);
        reportError(in);
        return;
    }
    for (std::size_t i = 0; i < line.bytes.size(); ++i)
        in.poke(static_cast<uint16_t>(LINE_INPUT_BUFFER + i), line.bytes[i]);
    in.poke(static_cast<uint16_t>(LINE_INPUT_BUFFER + line.bytes.size()), 0);
    record.textPointer = LINE_INPUT_BUFFER;
    // Nothing is run here: the next call of runBasic starts on the line.
    record.phase = BasicPhase::RUNNING;
}

// The budget is looked at between statements only, so the last one may go over it. The caller gets
// the cycles really spent, which can be more than it allowed.
int32_t runBasic(BasicMachine& machine, BasicRecord& record, int32_t budget) {
    Interpreter in{machine, record};
    in.budget = budget;
    while (record.phase == BasicPhase::RUNNING && in.spent < budget) {
        // A wait (the notes of a SOUND) takes the slice's time before the next statement.
        if (record.waitCycles > 0) {
            // With a budget of 1000, 200 spent and a wait of 3000, 800 cycles are taken now and
            // 2200 stay in the record for later slices.
            const int32_t waited = std::min(budget - in.spent, record.waitCycles);
            record.waitCycles -= waited;
            in.spent += waited;
            continue;
        }
        step(in);
        if (in.error != BasicError::NONE) reportError(in);
    }
    return in.spent;
}

void runBasicProgram(BasicMachine& machine, BasicRecord& record) {
    Interpreter in{machine, record};
    in.pokeWord(CURRENT_LINE_POINTER, DIRECT_LINE);
    // Set before doRun, which puts the phase back to waiting when there is no program to run.
    record.phase = BasicPhase::RUNNING;
    record.waitCycles = 0;
    record.contPointer = 0;
    doRun(in);
    if (in.error != BasicError::NONE) reportError(in);
}

void returnFromMachineCode(BasicMachine& machine, BasicRecord& record) {
    if (record.phase != BasicPhase::IN_MACHINE_CODE) return;
    Interpreter in{machine, record};
    if (record.usrTaken < BASIC_USR_HELD)
        record.usrResults[record.usrTaken++] = static_cast<int16_t>(in.peekWord(USR_ACCUMULATOR));
    // The statement that called USR runs again from its start. The result saved above is kept for
    // that second run, because step sees the same statement address.
    record.textPointer = record.usrStatement;
    record.phase = BasicPhase::RUNNING;
}

void breakBasic(BasicMachine& machine, BasicRecord& record) {
    if (record.phase == BasicPhase::WAITING_FOR_LINE) return;
    Interpreter in{machine, record};
    const uint16_t line = currentLine(in);
    // Breaking off a typed line leaves the cont pointer alone, so a program stopped earlier can
    // still be continued.
    if (line != DIRECT_LINE) {
        // An INPUT is asked again on CONT; a running program goes on with its next statement.
        record.contPointer =
            record.phase == BasicPhase::WAITING_FOR_INPUT ? record.inputStatement : record.textPointer;
        record.contLine = line;
    }
    record.waitCycles = 0;
    record.tapeBusy = false; // a cassette statement broken off starts afresh
    newLineIfNeeded(in);
    in.printText(line == DIRECT_LINE ? "BREAK\r" : "BREAK IN " + std::to_string(line) + "\r");
    showReady(in);
}
