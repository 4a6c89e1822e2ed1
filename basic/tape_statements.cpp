// The cassette statements. A record takes many frames to write: the statement runs until its
// slice's budget is spent and leaves the text pointer on its own token, so that the next slice
// comes back to it, and where it stands is in the BASIC's record, which a saved state keeps.
#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"
#include "basic/tokens.h"

#include <algorithm>
#include <string_view>

namespace {

// The record's name from a string expression, cut to the format's length.
bool readTapeName(Interpreter& in, TapeHead& head) {
    BasicValue name;
    if (!evaluate(in, name)) return false;
    if (name.type != ValueType::STRING) return in.fail(BasicError::TYPE_MISMATCH);
    head.nameLength = static_cast<uint8_t>(std::min<std::size_t>(name.length, VZ_NAME_SIZE));
    for (uint8_t i = 0; i < head.nameLength; ++i)
        head.name[i] = in.peek(static_cast<uint16_t>(name.address + i));
    return true;
}

// Writes the record's half cycles until the slice is spent or the record ends. True at its end.
bool writeTape(Interpreter& in) {
    const auto read = [&in](uint16_t address) { return in.peek(address); };
    TapeHalfCycle half;
    while (in.spent < in.budget) {
        if (!nextTapeHalfCycle(in.record.tapeHead, read, in.record.tapeWriting, half)) return true;
        if (in.machine.cassetteOut) in.machine.cassetteOut(in.machine.context, half.high, in.spent);
        in.charge(half.length);
    }
    return false;
}

void startWriting(Interpreter& in, const TapeHead& head, uint16_t token) {
    in.record.tapeStatementAt = token;
    in.record.tapeHead = head;
    in.record.tapeWriting = {};
    in.record.tapeStatementEnd = in.record.textPointer;
    in.record.tapeBusy = true;
}

// The record written on in this slice; the statement comes back to its token while it lasts.
bool goOnWriting(Interpreter& in, uint16_t token) {
    if (!writeTape(in)) {
        in.record.textPointer = token;
        in.jumped = true;
        return true;
    }
    in.record.tapeBusy = false;
    in.record.textPointer = in.record.tapeStatementEnd;
    return true;
}

// INPUT#'s variables from the data record's text in free memory: items parted by commas, a
// quoted one taken whole; ?OD when the text has too few.
bool takeTapeItems(Interpreter& in) {
    // Taken out of free memory first: the variables made below take its first bytes.
    const uint16_t buffer = in.peekWord(FREE_MEMORY_POINTER);
    const int length = static_cast<uint16_t>(in.record.tapeReading.at - in.record.tapeReading.record.start);
    std::string text;
    for (int i = 0; i < length && buffer + i + STACK_RESERVE < in.record.stackPointer; ++i)
        text += static_cast<char>(in.peek(static_cast<uint16_t>(buffer + i)));
    std::size_t at = 0;
    const auto ends = [&text, &at] { return at >= text.size() || text[at] == '\r'; };
    do {
        uint16_t address = 0;
        ValueType type = ValueType::SINGLE;
        if (!findVariable(in, address, type)) return false;
        while (!ends() && text[at] == ' ')
            ++at;
        if (ends()) return in.fail(BasicError::OUT_OF_DATA);
        const bool quoted = text[at] == '"';
        if (quoted) ++at;
        std::string item;
        while (!ends() && (quoted ? text[at] != '"' : text[at] != ','))
            item += text[at++];
        if (quoted && !ends() && text[at] == '"') ++at;
        while (!ends() && text[at] == ' ')
            ++at;
        if (!ends() && text[at] == ',') ++at;
        if (!quoted)
            while (!item.empty() && item.back() == ' ')
                item.pop_back();
        in.charge(BASIC_COSTS.character * static_cast<int32_t>(item.size() + 1));
        BasicValue value;
        if (type == ValueType::STRING) {
            if (!makeString(in, reinterpret_cast<const uint8_t*>(item.data()),
                            static_cast<uint8_t>(std::min<std::size_t>(item.size(), 255)), value))
                return false;
        } else {
            std::string_view number = item;
            const bool negative = !number.empty() && number.front() == '-';
            if (!number.empty() && (number.front() == '-' || number.front() == '+')) number.remove_prefix(1);
            const ParsedNumber parsed = parseNumber(number);
            if (parsed.length != number.size()) return in.fail(BasicError::TYPE_MISMATCH);
            if (parsed.overflow) return in.fail(BasicError::OVERFLOW);
            value.type = parsed.type == ValueType::DOUBLE ? ValueType::DOUBLE : ValueType::SINGLE;
            value.number = negative ? negated(parsed.value) : parsed.value;
        }
        if (!storeValue(in, address, type, value)) return false;
    } while (in.accept(','));
    return true;
}

// The texts the reading shows, as the open ROM's LOAD shows them.
constexpr const char* WAITING_TEXT = "WAITING\r";
constexpr const char* LOADED_TEXT = "LOADED ";
constexpr const char* CHECKSUM_TEXT = "CHECKSUM ERROR\r";
constexpr const char* VERIFY_TEXT = "VERIFY ERROR\r";

bool sameName(const TapeHead& wanted, const TapeHead& found) {
    if (wanted.nameLength == 0) return true;
    return wanted.nameLength == found.nameLength &&
           std::equal(wanted.name.begin(), wanted.name.begin() + wanted.nameLength, found.name.begin());
}

// A byte of the record just read: the name decides whether the record is this statement's, the
// data goes into memory or is compared with it.
void takeTapeByte(Interpreter& in, const TapeByte& byte) {
    BasicRecord& r = in.record;
    const TapeHead& found = r.tapeReading.record;
    if (byte.part == TapePart::NAME && byte.value == 0) {
        const bool basic = found.type == TYPE_BASIC;
        const bool runnable = basic || found.type == TYPE_MACHINE_CODE;
        const bool wanted = r.tapeStatement == TOKEN_INPUT  ? !runnable
                            : r.tapeStatement == TOKEN_CRUN ? runnable
                                                            : basic;
        r.tapeSkipping = !sameName(r.tapeHead, found) || !wanted;
        r.tapeDiffers = false;
    }
    if (byte.part != TapePart::DATA || r.tapeSkipping) return;
    uint16_t address = static_cast<uint16_t>(r.tapeReading.at - 1);
    if (r.tapeStatement == TOKEN_INPUT) {
        // A data record's text goes into free memory, wherever it was written from; what is
        // beyond the room there is left out.
        address = static_cast<uint16_t>(in.peekWord(FREE_MEMORY_POINTER) + (address - found.start));
        if (address + STACK_RESERVE < r.stackPointer) in.poke(address, byte.value);
        return;
    }
    if (r.tapeStatement == TOKEN_VERIFY)
        r.tapeDiffers = r.tapeDiffers || in.peek(address) != byte.value;
    else
        in.poke(address, byte.value);
}

// The end of a record that was this statement's: what it shows, and the program it leaves.
void finishTapeRead(Interpreter& in) {
    BasicRecord& r = in.record;
    const TapeReading& reading = r.tapeReading;
    const bool good = reading.sum == reading.checksumRead;
    if (r.tapeStatement == TOKEN_VERIFY) {
        if (!good || r.tapeDiffers) in.printText(VERIFY_TEXT);
        return;
    }
    if (r.tapeStatement == TOKEN_INPUT) {
        if (!good) {
            in.printText(CHECKSUM_TEXT);
            in.fail(BasicError::OUT_OF_DATA);
            return;
        }
        takeTapeItems(in);
        return;
    }
    if (!good) {
        in.printText(CHECKSUM_TEXT);
    } else {
        in.printText(LOADED_TEXT);
        for (uint8_t i = 0; i < reading.record.nameLength; ++i)
            in.print(reading.record.name[i]);
        in.print('\r');
    }
    if (good && reading.record.type == TYPE_BASIC) {
        // The end of the program is where the record ended, as the ROM's loader sets it.
        in.pokeWord(VARIABLES_START_POINTER, reading.record.end);
        clearVariables(in);
        const uint16_t first = in.peekWord(PROGRAM_START_POINTER);
        if (r.tapeStatement == TOKEN_CRUN && in.peekWord(first) != 0) {
            in.pokeWord(CURRENT_LINE_POINTER, in.peekWord(static_cast<uint16_t>(first + 2)));
            r.textPointer = static_cast<uint16_t>(first + 4);
            in.jumped = true;
            return;
        }
    }
    if (good && reading.record.type == TYPE_MACHINE_CODE && r.tapeStatement == TOKEN_CRUN &&
        in.machine.startMachineCode)
        in.machine.startMachineCode(in.machine.context, reading.record.start);
    // The program that ran the statement may be gone: the BASIC goes back to its prompt, as
    // from the end of a line typed in.
    in.poke(LINE_INPUT_BUFFER, 0);
    in.pokeWord(CURRENT_LINE_POINTER, DIRECT_LINE);
    r.textPointer = LINE_INPUT_BUFFER;
    in.jumped = true;
}

} // namespace

bool resumesTape(const Interpreter& in) {
    return in.record.tapeBusy &&
           in.record.tapeStatementAt == static_cast<uint16_t>(in.record.textPointer - 1);
}

bool cassetteFollows(const Interpreter& in) {
    uint16_t at = in.record.textPointer;
    while (in.peek(at) == ' ')
        ++at;
    return in.peek(at) == '#' || resumesTape(in);
}

bool doTapeRead(Interpreter& in, uint8_t statement, uint16_t token) {
    BasicRecord& r = in.record;
    if (resumesTape(in)) {
        in.spent -= BASIC_COSTS.statement; // the statement goes on: its dispatch was paid once
    } else {
        TapeHead wanted;
        const uint8_t next = in.skipSpaces();
        if (next != 0 && next != ':' && !readTapeName(in, wanted)) return false;
        if (statement == TOKEN_INPUT && !in.expect(',')) return false;
        r.tapeHead = wanted;
        r.tapeStatement = statement;
        r.tapeReading = {};
        r.tapeSkipping = false;
        r.tapeDiffers = false;
        r.tapeStatementEnd = r.textPointer;
        r.tapeBusy = true;
        r.tapeStatementAt = token;
        if (statement != TOKEN_INPUT) in.printText(WAITING_TEXT);
    }
    TapeByte byte{};
    while (in.spent < in.budget) {
        const bool high = in.machine.cassetteIn && in.machine.cassetteIn(in.machine.context, in.spent);
        in.charge(TAPE_POLL);
        if (readTapeLevel(r.tapeReading, high, byte)) takeTapeByte(in, byte);
        if (r.tapeReading.part != TapePart::DONE) continue;
        if (r.tapeSkipping) {
            // Not this statement's: on to the next record.
            const bool level = r.tapeReading.level;
            r.tapeReading = {};
            r.tapeReading.level = level;
            r.tapeSkipping = false;
            continue;
        }
        r.tapeBusy = false;
        r.textPointer = r.tapeStatementEnd;
        finishTapeRead(in);
        return true;
    }
    r.textPointer = token;
    in.jumped = true;
    return true;
}

bool doCsave(Interpreter& in) {
    const uint16_t token = static_cast<uint16_t>(in.record.textPointer - 1);
    if (resumesTape(in)) {
        in.spent -= BASIC_COSTS.statement; // the statement goes on: its dispatch was paid once
    } else {
        TapeHead head;
        if (!readTapeName(in, head)) return false;
        head.type = TYPE_BASIC;
        head.start = in.peekWord(PROGRAM_START_POINTER);
        head.end = in.peekWord(VARIABLES_START_POINTER);
        startWriting(in, head, token);
    }
    return goOnWriting(in, token);
}

bool doPrintTape(Interpreter& in) {
    const uint16_t token = static_cast<uint16_t>(in.record.textPointer - 1);
    if (resumesTape(in)) {
        in.spent -= BASIC_COSTS.statement;
        return goOnWriting(in, token);
    }
    TapeHead head;
    if (!in.expect('#') || !readTapeName(in, head) || !in.expect(',')) return false;
    // The items' text in free memory, which nothing else uses while the record is written.
    const uint16_t buffer = in.peekWord(FREE_MEMORY_POINTER);
    uint16_t at = buffer;
    const auto put = [&in, &at](uint8_t byte) {
        if (at + STACK_RESERVE >= in.record.stackPointer) return in.fail(BasicError::OUT_OF_MEMORY);
        in.poke(at++, byte);
        return true;
    };
    for (;;) {
        BasicValue value;
        if (!evaluate(in, value)) return false;
        const std::string text = printedValue(in, value);
        // A string with a comma in it is quoted, so that INPUT# takes it whole.
        const bool quoted = value.type == ValueType::STRING && text.find(',') != std::string::npos;
        if (quoted && !put('"')) return false;
        for (const char c : text)
            if (!put(static_cast<uint8_t>(c))) return false;
        if (quoted && !put('"')) return false;
        in.charge(BASIC_COSTS.printCharacter * static_cast<int32_t>(text.size()));
        if (!in.accept(',') && !in.accept(';')) break;
        if (!put(',')) return false;
    }
    if (!put('\r')) return false;
    head.type = TYPE_DATA;
    head.start = buffer;
    head.end = at;
    startWriting(in, head, token);
    return goOnWriting(in, token);
}

bool doInputTape(Interpreter& in) {
    const uint16_t token = static_cast<uint16_t>(in.record.textPointer - 1);
    if (!resumesTape(in) && !in.expect('#')) return false;
    return doTapeRead(in, TOKEN_INPUT, token);
}
