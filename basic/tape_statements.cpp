// The cassette statements. A record takes many frames to write: the statement runs until its
// slice's budget is spent and leaves the text pointer on its own token, so that the next slice
// comes back to it, and where it stands is in the BASIC's record, which a saved state keeps.
#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"
#include "basic/tokens.h"

#include <algorithm>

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

} // namespace

bool doCsave(Interpreter& in) {
    const uint16_t token = static_cast<uint16_t>(in.record.textPointer - 1);
    if (in.record.tapeBusy) {
        in.spent -= BASIC_COSTS.statement; // the statement goes on: its dispatch was paid once
    } else {
        TapeHead head;
        if (!readTapeName(in, head)) return false;
        head.type = TYPE_BASIC;
        head.start = in.peekWord(PROGRAM_START_POINTER);
        head.end = in.peekWord(VARIABLES_START_POINTER);
        in.record.tapeHead = head;
        in.record.tapeWriting = {};
        in.record.tapeStatementEnd = in.record.textPointer;
        in.record.tapeBusy = true;
    }
    if (!writeTape(in)) {
        in.record.textPointer = token;
        in.jumped = true;
        return true;
    }
    in.record.tapeBusy = false;
    in.record.textPointer = in.record.tapeStatementEnd;
    return true;
}
