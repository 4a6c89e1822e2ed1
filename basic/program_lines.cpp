// The program in RAM from 0x7AE9: lines found, stored, deleted and listed, the links made again
// after each change, as the BASIC's line entry does.
#include <vector>

#include "basic/basic_ram.h"
#include "basic/interpreter_core.h"
#include "basic/lister.h"

namespace {

// Lines passed at most, so that a damaged program's links that loop end a search.
constexpr int MOST_LINES = 0x10000 / 5;

// Sets each line's link to the byte after its 0, and the end of the program after its end marker.
void relink(Interpreter& in) {
    uint16_t at = in.peekWord(PROGRAM_START_POINTER);
    for (int lines = 0; lines < MOST_LINES && in.peekWord(at) != 0; ++lines) {
        uint16_t end = static_cast<uint16_t>(at + 4);
        while (in.peek(end) != 0 && end != 0xFFFF)
            ++end;
        in.pokeWord(at, static_cast<uint16_t>(end + 1));
        at = static_cast<uint16_t>(end + 1);
    }
}

} // namespace

uint16_t findLine(Interpreter& in, uint16_t number) {
    uint16_t at = in.peekWord(PROGRAM_START_POINTER);
    for (int lines = 0; lines < MOST_LINES; ++lines) {
        const uint16_t next = in.peekWord(at);
        if (next == 0 || in.peekWord(static_cast<uint16_t>(at + 2)) >= number) return at;
        in.charge(BASIC_COSTS.lineSearch);
        if (next <= at) break;
        at = next;
    }
    return at;
}

void storeLine(Interpreter& in, uint16_t number, const uint8_t* bytes, std::size_t size) {
    clearVariables(in);
    const uint16_t at = findLine(in, number);
    uint16_t end = in.peekWord(VARIABLES_START_POINTER); // just past the end marker
    if (in.peekWord(at) != 0 && in.peekWord(static_cast<uint16_t>(at + 2)) == number) {
        const uint16_t next = in.peekWord(at);
        const uint16_t removed = static_cast<uint16_t>(next - at);
        for (uint16_t from = next; from < end; ++from)
            in.poke(static_cast<uint16_t>(from - removed), in.peek(from));
        end = static_cast<uint16_t>(end - removed);
    }
    if (size > 0) {
        const std::size_t added = 4 + size + 1;
        if (end + added + STACK_RESERVE > in.record.stackPointer) {
            in.fail(BasicError::OUT_OF_MEMORY);
        } else {
            for (uint16_t from = end; from > at; --from)
                in.poke(static_cast<uint16_t>(from - 1 + added), in.peek(static_cast<uint16_t>(from - 1)));
            in.pokeWord(at, 1); // any link but 0; relink sets it
            in.pokeWord(static_cast<uint16_t>(at + 2), number);
            for (std::size_t i = 0; i < size; ++i)
                in.poke(static_cast<uint16_t>(at + 4 + i), bytes[i]);
            in.poke(static_cast<uint16_t>(at + 4 + size), 0);
        }
    }
    relink(in);
    clearVariables(in);
}

void clearProgram(Interpreter& in) {
    const uint16_t start = in.peekWord(PROGRAM_START_POINTER);
    in.pokeWord(start, 0);
    clearVariables(in);
}

void listProgramOnScreen(Interpreter& in, uint16_t first, uint16_t last) {
    uint16_t at = findLine(in, first);
    for (int lines = 0; lines < MOST_LINES; ++lines) {
        const uint16_t next = in.peekWord(at);
        const uint16_t number = in.peekWord(static_cast<uint16_t>(at + 2));
        if (next == 0 || number > last) return;
        std::vector<uint8_t> bytes;
        for (uint16_t byte = static_cast<uint16_t>(at + 4); in.peek(byte) != 0 && byte != 0xFFFF; ++byte)
            bytes.push_back(in.peek(byte));
        const std::string text = std::to_string(number) + " " + listScreenLine(bytes);
        for (const char c : text) {
            in.print(static_cast<uint8_t>(c));
            in.charge(BASIC_COSTS.printCharacter);
        }
        in.print('\r');
        if (next <= at) return;
        at = next;
    }
}
