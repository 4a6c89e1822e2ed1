// The Z80 disassembler: one instruction at an address, in Zilog mnemonics with numbers as 0x..
// hexadecimal, relative jumps shown as their target, and lengths exactly as the core steps them.
//
// Forms the core runs though Zilog lists no instruction for them are named as the core treats them:
// IXH/IXL/IYH/IYL, SLL, IN F,(C); a DD or FD before an opcode that does not name HL is the plain
// instruction one byte longer; and everything the core steps over without effect is `NOP*` with
// the length the core skips: the ED second bytes without an instruction (2 bytes, ED ED 1), a DD
// or FD followed by another DD, FD (1 byte) or ED (2 bytes), and the DD CB / FD CB forms that name
// a register other than by BIT (4 bytes; BIT of every form tests the indexed byte).
#pragma once

#include <cstdint>
#include <string>

#include "debug/memory_reader.h"

class SymbolTable;

// What an instruction does to the flow of control, for stepping over and out.
enum class Flow : uint8_t {
    Plain,        // goes on to the next instruction
    Jump,         // JP nn, JR, DJNZ: to target (when taken, if conditional)
    JumpIndirect, // JP (HL), JP (IX), JP (IY)
    Call,         // CALL and RST: to target, the return address pushed
    Return,       // RET, RETI, RETN
    Repeat,       // LDIR and the other repeating block instructions
    Halt,         // stays on its own last byte until an interrupt
};

struct Instruction {
    uint8_t length = 1;
    std::string text; // e.g. "LD A,(IX+0x12)", "CALL print_line"
    Flow flow = Flow::Plain;
    bool conditional = false; // the jump, call or return happens only when its condition holds
    uint16_t target = 0;      // for Jump and Call
};

// The instruction at `address`; its bytes are read through `read`, wrapping at 0xFFFF. With
// symbols, addresses that equal a label are shown by name (jump and call targets, (nn), nn loads).
Instruction disassemble(uint16_t address, const MemoryReader& read, const SymbolTable* symbols = nullptr);

// "0x1F" or "0x12AB": how every number of the disassembly is written.
std::string hexByte(uint8_t v);
std::string hexWord(uint16_t v);
