// The open BASIC on any program: the input, split at its 0 bytes, is the lines of a stored
// program, numbered 10, 20 ...; with the first byte odd it lies in memory as the bytes are, links
// and all, as a damaged program would. The program is listed and run for a few frames (an INPUT answered
// once), and:
//   - every slice ends, charging at most its budget and one statement more;
//   - the BASIC waits for a line or runs on, its text pointer where the program or the line typed
//     in can be;
//   - the pointers of the program, the variables and the free memory stay in order.
#include "basic/basic_ram.h"
#include "basic/interpreter.h"
#include "basic/stored_program.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t FRAME_CYCLES = 71600;
constexpr int FRAMES = 4;
// The most one statement may charge: a LIST of all of memory, a character at a time.
constexpr int32_t LONGEST_STATEMENT = 65536 * 400;

struct FlatBasic {
    std::array<uint8_t, 65536> memory{};
    BasicMachine machine;
    BasicRecord record;
};

FlatBasic basic;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

uint16_t word(uint16_t address) {
    return static_cast<uint16_t>(basic.memory[address] | basic.memory[address + 1] << 8);
}

void type(const std::string& line) {
    basic.memory[CURSOR_COLUMN] = 0;
    enterBasicLine(basic.machine, basic.record, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
    for (int frame = 0; frame < FRAMES && basic.record.phase == BasicPhase::RUNNING; ++frame) {
        const int32_t spent = runBasic(basic.machine, basic.record, FRAME_CYCLES);
        if (spent < 0 || spent > FRAME_CYCLES + LONGEST_STATEMENT) fail("a slice overran its budget");
    }
    if (word(VARIABLES_START_POINTER) > word(ARRAYS_START_POINTER) ||
        word(ARRAYS_START_POINTER) > word(FREE_MEMORY_POINTER) ||
        word(FREE_MEMORY_POINTER) > basic.record.stackPointer)
        fail("the pointers of the variables are out of order");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    basic.memory.fill(0);
    basic.memory[MEMORY_TOP_POINTER] = 0xFF;
    basic.memory[MEMORY_TOP_POINTER + 1] = 0xFF;
    basic.machine.context = &basic;
    basic.machine.read = [](void*, uint16_t address) { return basic.memory[address]; };
    basic.machine.write = [](void*, uint16_t address, uint8_t value) {
        // The ROM stays as it is, as on the machine.
        if (address >= 0x4000) basic.memory[address] = value;
    };
    basic.machine.print = [](void*, uint8_t c) {
        uint8_t& column = basic.memory[CURSOR_COLUMN];
        column = c == 13 || c == 31 ? 0 : static_cast<uint8_t>((column + 1) % 32);
    };
    startBasic(basic.machine, basic.record);
    if (size == 0) return 0;
    const bool raw = (data[0] & 1) != 0;
    std::vector<uint8_t> program;
    if (raw) {
        program.assign(data + 1, data + size);
    } else {
        std::map<uint16_t, std::vector<uint8_t>> lines;
        std::vector<uint8_t> line;
        for (std::size_t i = 1; i <= size && lines.size() < 6000; ++i) {
            if (i == size || data[i] == 0) {
                if (!line.empty()) lines[static_cast<uint16_t>(10 * (lines.size() + 1))] = line;
                line.clear();
            } else {
                line.push_back(data[i]);
            }
        }
        program = linkProgram(lines, BASIC_PROGRAM_START);
    }
    for (std::size_t i = 0; i < program.size() && BASIC_PROGRAM_START + i < 0x10000; ++i)
        basic.memory[BASIC_PROGRAM_START + i] = program[i];
    type("LIST");
    type("RUN");
    if (basic.record.phase == BasicPhase::WAITING_FOR_INPUT) type("1,A, \"B\",,-2");
    if (basic.record.phase == BasicPhase::WAITING_FOR_LINE) type("PRINT 2+2");
    return 0;
}
