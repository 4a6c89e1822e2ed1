// Decoding follows the opcode's fields: x (bits 7-6), y (5-3), z (2-0), and p, q as y's halves.
#include "debug/disassembler.h"

#include "debug/number.h"
#include "debug/symbols.h"

std::string hexByte(uint8_t v) {
    std::string text = "0x";
    appendHex(text, v, 2);
    return text;
}

std::string hexWord(uint16_t v) {
    std::string text = "0x";
    appendHex(text, v, 4);
    return text;
}

namespace {

// Indexed by a three-bit register field. Slot 6 is the memory byte at HL rather than a register,
// so the code below keeps testing for 6.
const char* const R_FIELD_NAMES[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
const char* const PAIRS_SP[4] = {"BC", "DE", "HL", "SP"};
// Differs from PAIRS_SP in the last slot alone: PUSH and POP read p = 3 as AF, while loads and
// 16-bit arithmetic read it as SP.
const char* const PAIRS_AF[4] = {"BC", "DE", "HL", "AF"};
// Indexed by y for RET, JP and CALL. JR has room for just the first four and indexes with y - 4.
const char* const CONDITIONS[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
// Each entry carries its own separator, so the operand is appended directly: "ADD A," and "B" give
// "ADD A,B", "SUB " and "B" give "SUB B".
const char* const ARITHMETIC[8] = {"ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "};
const char* const ROTATIONS[8] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
const char* const NO_EFFECT = "NOP*";

// Reads the instruction's bytes in order and writes its text. Under a DD or FD prefix the HL, H, L
// and (HL) operands become the index register, its halves and (index+d); `usedIndex` records
// whether the opcode named any of them, since one that did not is run as the plain instruction.
struct Decoder {
    uint16_t start;
    const MemoryReader& read;
    const SymbolTable* symbols;
    // Counts the bytes read so far and ends up as the instruction's length, so a decoder must read
    // each byte that belongs to the instruction, even when the text does not need it.
    uint8_t length = 0;
    const char* index = nullptr; // "IX" or "IY" under a prefix
    bool usedIndex = false;
    bool memoryOperand = false; // the opcode names (HL), whose H and L stay the real ones

    // The sum is cut back to 16 bits, so an instruction that starts at 0xFFFF continues at 0x0000.
    uint8_t next() { return read(static_cast<uint16_t>(start + length++)); }
    uint16_t nextWord() {
        // The low byte is read in a statement of its own because C++ does not fix the order of two
        // next() calls within one expression.
        const uint8_t low = next();
        return static_cast<uint16_t>(next() << 8 | low);
    }

    std::string address(uint16_t value) const {
        if (symbols)
            if (const std::string* name = symbols->nameAt(value)) return *name;
        return hexWord(value);
    }
    // Takes the displacement as a signed byte and writes sign and magnitude: 0xFE is -2 and gives
    // "(IX-0x02)". The negation happens in int, so 0x80 comes out as "-0x80" without overflow. It
    // needs `index` set, since a null pointer cannot be added to the string.
    std::string displaced(uint8_t d) {
        const int8_t offset = static_cast<int8_t>(d);
        const uint8_t magnitude = static_cast<uint8_t>(offset < 0 ? -offset : offset);
        return std::string("(") + index + (offset < 0 ? "-" : "+") + hexByte(magnitude) + ")";
    }
    // Not a pure lookup: under a prefix, r = 6 also consumes the displacement byte. Callers must
    // therefore call it in the order the bytes lie in memory, and set memoryOperand first.
    std::string reg(unsigned r) {
        if (!index) return R_FIELD_NAMES[r];
        if (r == 6) {
            usedIndex = true;
            return displaced(next());
        }
        // With a memory operand the other register stays plain: DD 66 05 has y = 4 and z = 6 and
        // gives "LD H,(IX+0x05)", not a load of IXH.
        if ((r == 4 || r == 5) && !memoryOperand) {
            usedIndex = true;
            return std::string(index) + (r == 4 ? "H" : "L");
        }
        return R_FIELD_NAMES[r];
    }
    std::string hl() {
        if (!index) return "HL";
        usedIndex = true;
        return index;
    }
    std::string pair(unsigned p, const char* const* names) { return p == 2 ? hl() : names[p]; }
};

// What a decoder function finds out, apart from the length, which stays in the Decoder that
// counted the bytes.
struct Decoded {
    std::string text;
    Flow flow = Flow::Plain;
    bool conditional = false;
    uint16_t target = 0;
};

Decoded plain(std::string text) {
    return {std::move(text)};
}

Decoded decodeCB(Decoder& d) {
    const uint8_t op = d.next();
    const unsigned x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    const std::string operand = R_FIELD_NAMES[z];
    // For example CB 7E splits into x = 1, y = 7, z = 6 and gives "BIT 7,(HL)"; with x = 0, y
    // picks the rotation instead of a bit number.
    if (x == 0) return plain(std::string(ROTATIONS[y]) + " " + operand);
    static const char* const names[4] = {"", "BIT", "RES", "SET"};
    return plain(std::string(names[x]) + " " + std::to_string(y) + "," + operand);
}

// DD CB d op: the displacement comes before the operation byte.
Decoded decodeIndexedCB(Decoder& d) {
    const std::string operand = d.displaced(d.next());
    const uint8_t op = d.next();
    const unsigned x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    // Tested before z, because BIT reads the indexed byte whatever register z names. By the next
    // line all four bytes have been read, so a NOP* there still has length 4.
    if (x == 1) return plain("BIT " + std::to_string(y) + "," + operand);
    if (z != 6) return plain(NO_EFFECT);
    if (x == 0) return plain(std::string(ROTATIONS[y]) + " " + operand);
    return plain(std::string(x == 2 ? "RES " : "SET ") + std::to_string(y) + "," + operand);
}

Decoded decodeED(Decoder& d) {
    const uint8_t op = d.next();
    const unsigned y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    if (op == 0xED) { // fetched again by the next step as a prefix of its own
        // The second ED has already been read, so the length is set back to make the next
        // instruction start on it.
        d.length = 1;
        return plain(NO_EFFECT);
    }
    if (op == 0xFE) return plain("TRAP");
    // Here y = 4 to 7 picks the row and z the column: ED B0 has y = 6, z = 0 and gives LDIR. The
    // rows from y = 6 on repeat, which stepping over relies on.
    if (op >= 0xA0 && op <= 0xBB && z <= 3 && y >= 4) {
        static const char* const blocks[4][4] = {{"LDI", "CPI", "INI", "OUTI"},
                                                 {"LDD", "CPD", "IND", "OUTD"},
                                                 {"LDIR", "CPIR", "INIR", "OTIR"},
                                                 {"LDDR", "CPDR", "INDR", "OTDR"}};
        Decoded block = plain(blocks[y - 4][z]);
        if (y >= 6) block.flow = Flow::Repeat;
        return block;
    }
    if (op < 0x40 || op > 0x7F) return plain(NO_EFFECT);
    switch (z) {
    // In this quarter y = 6 does not mean (HL), so it is kept away from the register table: IN
    // then has no destination but the flags, and OUT does nothing.
    case 0: return plain(y == 6 ? "IN F,(C)" : std::string("IN ") + R_FIELD_NAMES[y] + ",(C)");
    case 1: return plain(y == 6 ? NO_EFFECT : std::string("OUT (C),") + R_FIELD_NAMES[y]);
    case 2: return plain(std::string(q ? "ADC HL," : "SBC HL,") + PAIRS_SP[p]);
    case 3: {
        // Reading the address word here brings the length to 4. Bit q gives the direction: ED 43
        // stores BC, ED 4B loads it.
        const std::string where = "(" + d.address(d.nextWord()) + ")";
        return plain(q ? std::string("LD ") + PAIRS_SP[p] + "," + where : "LD " + where + "," + PAIRS_SP[p]);
    }
    }
    // The core runs only the documented second bytes of this quarter; the others do nothing.
    switch (op) {
    case 0x44: return plain("NEG");
    case 0x45: return {"RETN", Flow::Return};
    case 0x4D: return {"RETI", Flow::Return};
    case 0x46: return plain("IM 0");
    case 0x56: return plain("IM 1");
    case 0x5E: return plain("IM 2");
    case 0x47: return plain("LD I,A");
    case 0x4F: return plain("LD R,A");
    case 0x57: return plain("LD A,I");
    case 0x5F: return plain("LD A,R");
    case 0x67: return plain("RRD");
    case 0x6F: return plain("RLD");
    default: return plain(NO_EFFECT);
    }
}

Decoded relativeJump(Decoder& d, std::string text, bool conditional) {
    const int8_t offset = static_cast<int8_t>(d.next());
    // The offset counts from the end of the instruction, and next() has already moved d.length
    // there. At 0x8000 the bytes 10 FE give 0x8000 + 2 - 2, a DJNZ to itself. The cast wraps the
    // target at both ends of memory.
    const uint16_t target = static_cast<uint16_t>(d.start + d.length + offset);
    return {text + d.address(target), Flow::Jump, conditional, target};
}

// Decodes an opcode the caller has already read through `d`, so d.length includes it. It serves
// both the plain and the DD/FD forms; the difference lies in d.index, which reg(), hl() and pair()
// consult.
Decoded decodeMain(Decoder& d, uint8_t op) {
    const unsigned x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    if (x == 1) {
        // By its fields 0x76 would be "LD (HL),(HL)", so it has to be caught before the general
        // load.
        if (op == 0x76) return {"HALT", Flow::Halt};
        d.memoryOperand = y == 6 || z == 6;
        // Built in a separate statement so that the calls to reg(), which may read a displacement,
        // run in a fixed order.
        const std::string to = d.reg(y);
        return plain("LD " + to + "," + d.reg(z));
    }
    if (x == 2) {
        d.memoryOperand = z == 6;
        return plain(ARITHMETIC[y] + d.reg(z));
    }
    if (x == 0) {
        switch (z) {
        case 0:
            switch (y) {
            case 0: return plain("NOP");
            case 1: return plain("EX AF,AF'");
            case 2: return relativeJump(d, "DJNZ ", true);
            case 3: return relativeJump(d, "JR ", false);
            default: return relativeJump(d, std::string("JR ") + CONDITIONS[y - 4] + ",", true);
            }
        case 1:
            // Both operands follow the prefix: DD 29 gives "ADD IX,IX", as p = 2 names the index
            // register too.
            if (q) return plain("ADD " + d.hl() + "," + d.pair(p, PAIRS_SP));
            {
                const std::string to = d.pair(p, PAIRS_SP);
                const uint16_t value = d.nextWord();
                return plain("LD " + to + "," + d.address(value));
            }
        case 2: {
            static const char* const indirect[2] = {"(BC)", "(DE)"};
            if (p < 2)
                return plain(q ? std::string("LD A,") + indirect[p]
                               : std::string("LD ") + indirect[p] + ",A");
            // What remains is p = 2 for HL or its index register and p = 3 for A, both with an
            // address word: 0x22 gives "LD (nn),HL" and 0x3A gives "LD A,(nn)".
            const std::string other = p == 2 ? d.hl() : "A";
            const std::string where = "(" + d.address(d.nextWord()) + ")";
            return plain(q ? "LD " + other + "," + where : "LD " + where + "," + other);
        }
        case 3: return plain(std::string(q ? "DEC " : "INC ") + d.pair(p, PAIRS_SP));
        case 4: d.memoryOperand = y == 6; return plain("INC " + d.reg(y));
        case 5: d.memoryOperand = y == 6; return plain("DEC " + d.reg(y));
        case 6: {
            d.memoryOperand = y == 6;
            // The destination comes first because its displacement precedes the immediate byte: DD
            // 36 05 2A gives "LD (IX+0x05),0x2A". Swapping the two reads would swap the numbers.
            const std::string to = d.reg(y);
            return plain("LD " + to + "," + hexByte(d.next()));
        }
        default: {
            static const char* const names[8] = {"RLCA", "RRCA", "RLA", "RRA", "DAA", "CPL", "SCF", "CCF"};
            return plain(names[y]);
        }
        }
    }
    switch (z) {
    case 0: return {std::string("RET ") + CONDITIONS[y], Flow::Return, true};
    case 1:
        if (!q) return plain("POP " + d.pair(p, PAIRS_AF));
        switch (p) {
        case 0: return {"RET", Flow::Return};
        case 1: return plain("EXX");
        // Uses hl() and not reg(6): the jump goes to the register's value itself, so no
        // displacement follows the opcode. The target is left at 0, as it depends on the register
        // when the instruction runs.
        case 2: return {"JP (" + d.hl() + ")", Flow::JumpIndirect};
        default: return plain("LD SP," + d.hl());
        }
    case 2: {
        const uint16_t target = d.nextWord();
        return {std::string("JP ") + CONDITIONS[y] + "," + d.address(target), Flow::Jump, true, target};
    }
    case 3:
        switch (y) {
        case 0: {
            const uint16_t target = d.nextWord();
            return {"JP " + d.address(target), Flow::Jump, false, target};
        }
        case 2: return plain("OUT (" + hexByte(d.next()) + "),A");
        case 3: return plain("IN A,(" + hexByte(d.next()) + ")");
        case 4: return plain("EX (SP)," + d.hl());
        // Written as fixed text without hl(), so usedIndex stays false and a DD or FD before it
        // has no influence on the operands.
        case 5: return plain("EX DE,HL");
        case 6: return plain("DI");
        case 7: return plain("EI");
        default: return plain(""); // CB, decoded by the caller
        }
    case 4: {
        const uint16_t target = d.nextWord();
        return {std::string("CALL ") + CONDITIONS[y] + "," + d.address(target), Flow::Call, true, target};
    }
    case 5:
        if (!q) return plain("PUSH " + d.pair(p, PAIRS_AF));
        if (p == 0) {
            const uint16_t target = d.nextWord();
            return {"CALL " + d.address(target), Flow::Call, false, target};
        }
        return plain(""); // DD, ED, FD, decoded by the caller
    case 6: return plain(ARITHMETIC[y] + hexByte(d.next()));
    default: {
        // The opcode itself holds the target: 0xFF has y = 7 and calls 0x38.
        const uint16_t target = static_cast<uint16_t>(y * 8);
        return {"RST " + hexByte(static_cast<uint8_t>(target)), Flow::Call, false, target};
    }
    }
}

} // namespace

Instruction disassemble(uint16_t address, const MemoryReader& read, const SymbolTable* symbols) {
    Decoder d{address, read, symbols};
    Decoded decoded;
    const uint8_t first = d.next();
    if (first == 0xCB) {
        decoded = decodeCB(d);
    } else if (first == 0xED) {
        decoded = decodeED(d);
    } else if (first == 0xDD || first == 0xFD) {
        const uint8_t op = d.next();
        d.index = first == 0xDD ? "IX" : "IY";
        if (op == 0xDD || op == 0xFD) { // the first prefix is dropped; the second starts a new step
            d.length = 1;
            decoded = plain(NO_EFFECT);
        } else if (op == 0xED) {
            // Both bytes are consumed, so the byte after ED is taken as the start of the next
            // instruction.
            decoded = plain(NO_EFFECT);
        } else if (op == 0xCB) {
            decoded = decodeIndexedCB(d);
        } else {
            decoded = decodeMain(d, op);
            if (!d.usedIndex) { // the plain instruction, after the prefix
                // Decoding restarts one byte further on without an index, and the prefix is added
                // to the length afterwards: DD 3E 05 gives "LD A,0x05" with length 2 + 1 = 3.
                Decoder unprefixed{static_cast<uint16_t>(address + 1), read, symbols};
                decoded = decodeMain(unprefixed, unprefixed.next());
                d.length = static_cast<uint8_t>(unprefixed.length + 1);
            }
        }
    } else {
        decoded = decodeMain(d, first);
    }
    return {d.length, std::move(decoded.text), decoded.flow, decoded.conditional, decoded.target};
}
