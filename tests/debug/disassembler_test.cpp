// The disassembler against the core: every opcode of every decoder is run once through executeOne
// on a flat RAM, and where PC ends must follow from the disassembly's length, flow and target.
// Each opcode runs in two states whose flags are opposite, so that every conditional jump, call
// and return is seen taken and not taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "debug/disassembler.h"
#include "debug/symbols.h"
#include "tests/debug/flat_memory.h"

namespace {

constexpr uint16_t RETURN_ADDRESS = 0x4321;
// Operand bytes after the opcode: a displacement or relative offset of 0x34, a word of 0x1234.
constexpr uint8_t FILLER[] = {0x34, 0x12, 0x34, 0x12};

// Loads the bytes, runs one step in the given flag state and returns the PC it ends on.
uint16_t runOnce(const std::vector<uint8_t>& bytes, uint8_t flags, uint8_t b) {
    CpuState cpu = freshCpu();
    uint16_t at = AT;
    for (uint8_t v : bytes)
        flat_ram::memory[at++] = v;
    for (uint8_t v : FILLER)
        flat_ram::memory[at++] = v;
    cpu.PC = AT;
    cpu.AF = flags;
    cpu.BC = static_cast<uint16_t>(b << 8 | 0x01);
    cpu.HL = 0x9000, cpu.IX = 0x7000, cpu.IY = 0x6000, cpu.SP = 0xF000;
    flat_ram::memory[0xF000] = RETURN_ADDRESS & 0xFF;
    flat_ram::memory[0xF001] = RETURN_ADDRESS >> 8;
    executeOne(cpu, flat_ram::bus);
    return cpu.PC;
}

// Where the instruction may leave PC, from its disassembly.
std::vector<uint16_t> allowedEnds(const Instruction& in, const std::vector<uint8_t>& bytes) {
    const uint16_t next = static_cast<uint16_t>(AT + in.length);
    std::vector<uint16_t> ends;
    switch (in.flow) {
    case Flow::Plain:
    case Flow::Repeat: ends = {next}; break; // the repeats end within the step: BC and B are small
    case Flow::Halt: ends = {static_cast<uint16_t>(next - 1)}; break;
    case Flow::Jump:
    case Flow::Call: ends = {in.target}; break;
    case Flow::Return: ends = {RETURN_ADDRESS}; break;
    case Flow::JumpIndirect:
        ends = {bytes[0] == 0xDD ? uint16_t{0x7000} : bytes[0] == 0xFD ? uint16_t{0x6000} : uint16_t{0x9000}};
        break;
    }
    if (in.conditional) ends.push_back(next);
    return ends;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    return s;
}

void checkAgainstCore(const std::vector<uint8_t>& bytes) {
    flat_ram::clear();
    uint16_t at = AT;
    for (uint8_t v : bytes)
        flat_ram::memory[at++] = v;
    for (uint8_t v : FILLER)
        flat_ram::memory[at++] = v;
    const Instruction in = disassemble(AT, flatMemory);
    ASSERT_FALSE(in.text.empty()) << hex(bytes);
    const std::vector<uint16_t> ends = allowedEnds(in, bytes);
    std::vector<uint16_t> seen;
    // F all clear with B = 2 (DJNZ taken), then F all set with B = 1 (DJNZ falls through).
    for (auto [flags, b] : {std::pair<uint8_t, uint8_t>{0x00, 2}, {0xFF, 1}}) {
        const uint16_t pc = runOnce(bytes, flags, b);
        seen.push_back(pc);
        bool allowed = false;
        for (uint16_t e : ends)
            allowed |= e == pc;
        EXPECT_TRUE(allowed) << hex(bytes) << "'" << in.text << "' length " << int(in.length)
                             << ": core ends on " << std::hex << pc;
    }
    if (in.conditional) {
        EXPECT_NE(seen[0], seen[1]) << hex(bytes) << in.text << ": one state should take it";
    }
}

TEST(Disassembler, AgreesWithTheCoreOnEveryOpcode) {
    for (unsigned op = 0; op < 256; ++op) {
        const uint8_t o = static_cast<uint8_t>(op);
        checkAgainstCore({o});
        checkAgainstCore({0xCB, o});
        checkAgainstCore({0xED, o});
        for (uint8_t prefix : {0xDD, 0xFD}) {
            checkAgainstCore({prefix, o});
            checkAgainstCore({prefix, 0xCB, 0x34, o});
        }
    }
}

std::string textOf(std::initializer_list<uint8_t> bytes, uint16_t at = AT,
                   const SymbolTable* symbols = nullptr) {
    std::vector<uint8_t> memory(65536);
    uint16_t a = at;
    for (uint8_t v : bytes)
        memory[a++] = v;
    const Instruction in = disassemble(
        at, [&](uint16_t x) { return memory[x]; }, symbols);
    EXPECT_EQ(in.length, bytes.size()) << in.text;
    return in.text;
}

TEST(Disassembler, NamesEveryPrefixAndTheUndocumentedFormsAsTheCoreRunsThem) {
    struct Case {
        std::initializer_list<uint8_t> bytes;
        const char* text;
    };
    const Case cases[] = {
        {{0x00}, "NOP"},
        {{0x21, 0x0A, 0x80}, "LD HL,0x800A"},
        {{0x3A, 0x34, 0x12}, "LD A,(0x1234)"},
        {{0x22, 0x00, 0x70}, "LD (0x7000),HL"},
        {{0x36, 0x41}, "LD (HL),0x41"},
        {{0x18, 0xFE}, "JR 0x8000"},
        {{0x20, 0x05}, "JR NZ,0x8007"},
        {{0x10, 0x80}, "DJNZ 0x7F82"},
        {{0xC3, 0x00, 0x40}, "JP 0x4000"},
        {{0xDC, 0x34, 0x12}, "CALL C,0x1234"},
        {{0xFF}, "RST 0x38"},
        {{0xE9}, "JP (HL)"},
        {{0x08}, "EX AF,AF'"},
        {{0xD3, 0x20}, "OUT (0x20),A"},
        {{0xDB, 0xFE}, "IN A,(0xFE)"},
        {{0xC6, 0x10}, "ADD A,0x10"},
        {{0x96}, "SUB (HL)"},
        {{0xCB, 0x36}, "SLL (HL)"},
        {{0xCB, 0x7F}, "BIT 7,A"},
        {{0xCB, 0xC6}, "SET 0,(HL)"},
        {{0xED, 0xB0}, "LDIR"},
        {{0xED, 0x70}, "IN F,(C)"},
        {{0xED, 0x71}, "NOP*"},
        {{0xED, 0x4C}, "NOP*"},
        {{0xED, 0x00}, "NOP*"},
        {{0xED}, "NOP*"}, // ED ED: the first ED alone
        {{0xED, 0x73, 0x00, 0xF0}, "LD (0xF000),SP"},
        {{0xED, 0x5E}, "IM 2"},
        {{0xED, 0x4D}, "RETI"},
        {{0xED, 0xFE}, "TRAP"},
        {{0xDD, 0x7E, 0xFB}, "LD A,(IX-0x05)"},
        {{0xFD, 0x36, 0x12, 0x99}, "LD (IY+0x12),0x99"},
        {{0xDD, 0x66, 0x01}, "LD H,(IX+0x01)"},
        {{0xDD, 0x74, 0x01}, "LD (IX+0x01),H"},
        {{0xDD, 0x65}, "LD IXH,IXL"},
        {{0xFD, 0x2E, 0x07}, "LD IYL,0x07"},
        {{0xDD, 0x84}, "ADD A,IXH"},
        {{0xDD, 0x29}, "ADD IX,IX"},
        {{0xFD, 0x09}, "ADD IY,BC"},
        {{0xDD, 0xE3}, "EX (SP),IX"},
        {{0xDD, 0xE9}, "JP (IX)"},
        {{0xDD, 0xF9}, "LD SP,IX"},
        {{0xDD, 0x21, 0x00, 0x70}, "LD IX,0x7000"},
        {{0xDD, 0xEB}, "EX DE,HL"},        // names no HL the prefix could change
        {{0xDD, 0x00}, "NOP"},             // the plain instruction after a prefix
        {{0xFD, 0x18, 0xFD}, "JR 0x8000"}, // its target counted from past the prefix
        {{0xDD}, "NOP*"},                  // DD before DD: the first prefix alone
        {{0xDD, 0xED}, "NOP*"},
        {{0xDD, 0xCB, 0x05, 0x46}, "BIT 0,(IX+0x05)"},
        {{0xDD, 0xCB, 0x05, 0x40}, "BIT 0,(IX+0x05)"}, // every BIT form tests the byte
        {{0xFD, 0xCB, 0xFF, 0x36}, "SLL (IY-0x01)"},
        {{0xDD, 0xCB, 0x05, 0xFE}, "SET 7,(IX+0x05)"},
        {{0xDD, 0xCB, 0x05, 0x00}, "NOP*"}, // the register forms do nothing in the core
    };
    std::vector<uint8_t> memory(65536);
    for (const Case& c : cases) {
        std::fill(memory.begin(), memory.end(), 0);
        uint16_t a = AT;
        for (uint8_t v : c.bytes)
            memory[a++] = v;
        // ED ED and DD DD need the second prefix behind the first.
        if (c.bytes.size() == 1 && (*c.bytes.begin() == 0xED || *c.bytes.begin() == 0xDD))
            memory[a] = *c.bytes.begin();
        const Instruction in = disassemble(AT, [&](uint16_t x) { return memory[x]; });
        EXPECT_EQ(in.text, c.text);
        EXPECT_EQ(in.length, c.bytes.size()) << c.text;
    }
}

TEST(Disassembler, ShowsLabelsForAddresses) {
    SymbolTable symbols;
    symbols.add("print_line", 0x8008);
    symbols.add("buffer", 0x7000);
    EXPECT_EQ(textOf({0xCD, 0x08, 0x80}, AT, &symbols), "CALL print_line");
    EXPECT_EQ(textOf({0x18, 0x06}, AT, &symbols), "JR print_line");
    EXPECT_EQ(textOf({0x32, 0x00, 0x70}, AT, &symbols), "LD (buffer),A");
    EXPECT_EQ(textOf({0x21, 0x01, 0x70}, AT, &symbols), "LD HL,0x7001"); // only exact matches
}

TEST(Disassembler, WrapsAtTheTopOfMemory) {
    std::vector<uint8_t> memory(65536);
    memory[0xFFFF] = 0xC3, memory[0x0000] = 0x34, memory[0x0001] = 0x12;
    const Instruction in = disassemble(0xFFFF, [&](uint16_t x) { return memory[x]; });
    EXPECT_EQ(in.text, "JP 0x1234");
    EXPECT_EQ(in.length, 3);
}

} // namespace
