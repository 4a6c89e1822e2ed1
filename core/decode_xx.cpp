// The DD- and FD-prefixed instructions; index is IX for DD and IY for FD.
//
// Opcodes that name HL, H or L as a register work on the index register or its halves; those that
// name the byte at HL work on the byte at index + d, with H and L as the other operand staying the
// real H and L. DD CB hands over to the indexed bit decoder. A further DD or FD (and ED) ends the
// step with only PC moved: DD and FD are fetched again as a new prefix, and DD ED is a two-byte
// no-operation. Every other opcode is the unprefixed instruction itself, executed here (not through
// the unprefixed decoder) and costing nothing, taken branches included.
#include <utility>

#include "core/access.h"
#include "core/alu.h"
#include "core/decoders.h"
#include "core/flow.h"
#include "core/registers.h"
#include "core/tables.h"

namespace {

// The operand address index + d; the displacement is the byte after the opcode.
inline uint16_t indexedAddress(CpuState& cpu, uint16_t index) {
    // The byte counts as signed, so d runs from -128 to 127: index 0x4000 with byte 0xFE gives
    // 0x3FFE. The cast wraps the sum to 16 bits, so index 0x0001 with the same byte gives 0xFFFF.
    // Calling this moves PC past the displacement, so an instruction must do it exactly once,
    // before it fetches an operand that follows d.
    return static_cast<uint16_t>(index + static_cast<int8_t>(fetchByte(cpu)));
}

// PC must already be past the whole instruction, operand included, because it is pushed as the
// return address. The push comes first, as the next line overwrites PC.
inline void call(CpuState& cpu, uint16_t target) {
    pushWord(cpu, cpu.PC);
    cpu.PC = target;
}

} // namespace

// Runs one instruction after its prefix: PC must be on the opcode, with the prefix byte already
// consumed. The index register comes in by reference, so the assignments below change the caller's
// IX or IY directly, and one body serves both prefixes.
void executeXX(CpuState& cpu, uint16_t& index) {
    const uint8_t opcode = fetchByte(cpu);
    // The whole charge is taken here, before the instruction runs; no branch below adds to it. The
    // order matters for HALT, since enterHalt records the remaining budget and then overwrites it
    // with -1.
    cpu.cycleBudget -= CyclesXX[opcode];

    // Each of the 256 opcode values has its own case, so there is no default. Opcodes with the
    // same body share it through stacked labels and take what differs between them from the opcode
    // bits.
    switch (opcode) {
    // The index register and its halves in place of HL, H and L.
    case 0x09: index = add16(cpu, index, cpu.BC); break;
    case 0x19: index = add16(cpu, index, cpu.DE); break;
    // Opcode 0x29 is ADD HL,HL without the prefix. Both operands become the index register, so
    // this doubles it and real HL plays no part.
    case 0x29: index = add16(cpu, index, index); break;
    case 0x39: index = add16(cpu, index, cpu.SP); break;
    case 0x21: index = fetchWord(cpu); break;
    // The fetched word is the address and index is the value stored there; the next case uses its
    // operand as an address in the same way, but loads from it.
    case 0x22: writeWord(fetchWord(cpu), index); break;
    case 0x2A: index = readWord(fetchWord(cpu)); break;
    // The 16-bit increment and decrement change no flags and wrap between 0xFFFF and 0x0000. The
    // 8-bit forms below go through inc8 and dec8 with cpu, because those do affect flags.
    case 0x23: ++index; break;
    case 0x2B: --index; break;
    case 0x24: setHighByte(index, inc8(cpu, highByte(index))); break;
    case 0x2C: setLowByte(index, inc8(cpu, lowByte(index))); break;
    case 0x25: setHighByte(index, dec8(cpu, highByte(index))); break;
    case 0x2D: setLowByte(index, dec8(cpu, lowByte(index))); break;
    case 0x26: setHighByte(index, fetchByte(cpu)); break;
    case 0x2E: setLowByte(index, fetchByte(cpu)); break;
    // In the loads 0x40 to 0x7F, bits 5-3 name the destination and bits 2-0 the source: 0 to 5 are
    // B, C, D, E, H, L, 6 is the memory byte and 7 is A. Code 4 means the high half of index here
    // and code 5 the low half. So 0x4C, binary 01 001 100, loads C from the high half.
    case 0x44: setHighByte(cpu.BC, highByte(index)); break;
    case 0x4C: setLowByte(cpu.BC, highByte(index)); break;
    case 0x54: setHighByte(cpu.DE, highByte(index)); break;
    case 0x5C: setLowByte(cpu.DE, highByte(index)); break;
    case 0x7C: setA(cpu, highByte(index)); break;
    case 0x45: setHighByte(cpu.BC, lowByte(index)); break;
    case 0x4D: setLowByte(cpu.BC, lowByte(index)); break;
    case 0x55: setHighByte(cpu.DE, lowByte(index)); break;
    case 0x5D: setLowByte(cpu.DE, lowByte(index)); break;
    case 0x7D: setA(cpu, lowByte(index)); break;
    case 0x60: setHighByte(index, highByte(cpu.BC)); break;
    case 0x61: setHighByte(index, lowByte(cpu.BC)); break;
    case 0x62: setHighByte(index, highByte(cpu.DE)); break;
    case 0x63: setHighByte(index, lowByte(cpu.DE)); break;
    case 0x64: break; // LD IXH,IXH
    // Both register codes name a half, so the copy stays inside index: 0x1234 becomes 0x3434 here,
    // and 0x1212 through 0x6C.
    case 0x65: setHighByte(index, lowByte(index)); break;
    case 0x67: setHighByte(index, regA(cpu)); break;
    case 0x68: setLowByte(index, highByte(cpu.BC)); break;
    case 0x69: setLowByte(index, lowByte(cpu.BC)); break;
    case 0x6A: setLowByte(index, highByte(cpu.DE)); break;
    case 0x6B: setLowByte(index, lowByte(cpu.DE)); break;
    case 0x6C: setLowByte(index, highByte(index)); break;
    case 0x6D: break; // LD IXL,IXL
    case 0x6F: setLowByte(index, regA(cpu)); break;
    // Bits 5-3 select the operation, in the order ADD, ADC, SUB, SBC, AND, XOR, OR, CP, and bit 0
    // selects the half, 0 for high and 1 for low. Thus 0x95, binary 10 010 101, subtracts the low
    // half from A.
    case 0x84: alu8(cpu, ALU_ADD, highByte(index)); break;
    case 0x85: alu8(cpu, ALU_ADD, lowByte(index)); break;
    case 0x8C: alu8(cpu, ALU_ADC, highByte(index)); break;
    case 0x8D: alu8(cpu, ALU_ADC, lowByte(index)); break;
    case 0x94: alu8(cpu, ALU_SUB, highByte(index)); break;
    case 0x95: alu8(cpu, ALU_SUB, lowByte(index)); break;
    case 0x9C: alu8(cpu, ALU_SBC, highByte(index)); break;
    case 0x9D: alu8(cpu, ALU_SBC, lowByte(index)); break;
    case 0xA4: alu8(cpu, ALU_AND, highByte(index)); break;
    case 0xA5: alu8(cpu, ALU_AND, lowByte(index)); break;
    case 0xAC: alu8(cpu, ALU_XOR, highByte(index)); break;
    case 0xAD: alu8(cpu, ALU_XOR, lowByte(index)); break;
    case 0xB4: alu8(cpu, ALU_OR, highByte(index)); break;
    case 0xB5: alu8(cpu, ALU_OR, lowByte(index)); break;
    case 0xBC: alu8(cpu, ALU_CP, highByte(index)); break;
    case 0xBD: alu8(cpu, ALU_CP, lowByte(index)); break;
    case 0xE1: index = popWord(cpu); break;
    case 0xE5: pushWord(cpu, index); break;
    // The helper's return value becomes the new index, so the word that was on the stack has to
    // come back from this call; dropping the result would leave the register unchanged.
    case 0xE3: index = exchangeWithStackTop(cpu, index); break;
    // Although the instruction is written JP (IX), nothing is read from memory: the register value
    // itself becomes PC.
    case 0xE9: cpu.PC = index; break;
    case 0xF9: cpu.SP = index; break;

    // The byte at index + d in place of the byte at HL.
    case 0x34: {
        // The address is kept in a local because it is used for both the read and the write.
        // Working it out a second time would fetch another byte as d and leave PC one byte too
        // far.
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, inc8(cpu, readMemory(a)));
        break;
    }
    case 0x35: {
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, dec8(cpu, readMemory(a)));
        break;
    }
    case 0x36: {
        // The displacement comes before the immediate value in the instruction, so the address is
        // computed in its own statement. With both fetches as arguments of one call, C++ would not
        // fix their order and the two bytes could be swapped.
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, fetchByte(cpu));
        break;
    }
    case 0x46: setHighByte(cpu.BC, readMemory(indexedAddress(cpu, index))); break;
    case 0x4E: setLowByte(cpu.BC, readMemory(indexedAddress(cpu, index))); break;
    case 0x56: setHighByte(cpu.DE, readMemory(indexedAddress(cpu, index))); break;
    case 0x5E: setLowByte(cpu.DE, readMemory(indexedAddress(cpu, index))); break;
    // The destination is the real H, not the high half of index: once an opcode uses the memory
    // operand, the prefix replaces only the address. LD H,(IX+d) therefore leaves IX as it was.
    // The same holds for L in the next case and for the stores 0x74 and 0x75.
    case 0x66: setHighByte(cpu.HL, readMemory(indexedAddress(cpu, index))); break;
    case 0x6E: setLowByte(cpu.HL, readMemory(indexedAddress(cpu, index))); break;
    case 0x7E: setA(cpu, readMemory(indexedAddress(cpu, index))); break;
    // The stores can compute the address inside the call, unlike 0x36, because the other argument
    // is a register that the displacement fetch does not change.
    case 0x70: writeMemory(indexedAddress(cpu, index), highByte(cpu.BC)); break;
    case 0x71: writeMemory(indexedAddress(cpu, index), lowByte(cpu.BC)); break;
    case 0x72: writeMemory(indexedAddress(cpu, index), highByte(cpu.DE)); break;
    case 0x73: writeMemory(indexedAddress(cpu, index), lowByte(cpu.DE)); break;
    case 0x74: writeMemory(indexedAddress(cpu, index), highByte(cpu.HL)); break;
    case 0x75: writeMemory(indexedAddress(cpu, index), lowByte(cpu.HL)); break;
    case 0x77: writeMemory(indexedAddress(cpu, index), regA(cpu)); break;
    case 0x86: alu8(cpu, ALU_ADD, readMemory(indexedAddress(cpu, index))); break;
    case 0x8E: alu8(cpu, ALU_ADC, readMemory(indexedAddress(cpu, index))); break;
    case 0x96: alu8(cpu, ALU_SUB, readMemory(indexedAddress(cpu, index))); break;
    case 0x9E: alu8(cpu, ALU_SBC, readMemory(indexedAddress(cpu, index))); break;
    case 0xA6: alu8(cpu, ALU_AND, readMemory(indexedAddress(cpu, index))); break;
    case 0xAE: alu8(cpu, ALU_XOR, readMemory(indexedAddress(cpu, index))); break;
    case 0xB6: alu8(cpu, ALU_OR, readMemory(indexedAddress(cpu, index))); break;
    case 0xBE: alu8(cpu, ALU_CP, readMemory(indexedAddress(cpu, index))); break;

    // HALT stays on its own opcode, after the prefix.
    case 0x76: enterHalt(cpu); break;

    // PC is on the displacement at this point, with the operation byte after it. The callee
    // consumes both, so nothing is fetched here first.
    case 0xCB: executeXXCB(cpu, index); break;

    // A later prefix: DD and FD are fetched again as the next step; DD ED is a no-operation.
    case 0xDD:
    // Only the byte just fetched is given back, so in a run such as DD FD 21 the first prefix is
    // dropped and FD decides which register 0x21 loads. A long run of prefixes takes one step per
    // byte instead of looping here.
    case 0xFD: cpu.PC = static_cast<uint16_t>(cpu.PC - 1); break;
    case 0xED: break;

    // The unprefixed instructions, at no cost.
    case 0x00: break;
    case 0x01: cpu.BC = fetchWord(cpu); break;
    case 0x11: cpu.DE = fetchWord(cpu); break;
    case 0x31: cpu.SP = fetchWord(cpu); break;
    case 0x02: writeMemory(cpu.BC, regA(cpu)); break;
    case 0x12: writeMemory(cpu.DE, regA(cpu)); break;
    case 0x0A: setA(cpu, readMemory(cpu.BC)); break;
    case 0x1A: setA(cpu, readMemory(cpu.DE)); break;
    case 0x32: writeMemory(fetchWord(cpu), regA(cpu)); break;
    case 0x3A: setA(cpu, readMemory(fetchWord(cpu))); break;
    // As with index above, these 16-bit steps wrap and leave the flags alone, so a program that
    // counts in BC has to test it for zero separately.
    case 0x03: ++cpu.BC; break;
    case 0x13: ++cpu.DE; break;
    case 0x33: ++cpu.SP; break;
    case 0x0B: --cpu.BC; break;
    case 0x1B: --cpu.DE; break;
    case 0x3B: --cpu.SP; break;
    case 0x04: setHighByte(cpu.BC, inc8(cpu, highByte(cpu.BC))); break;
    case 0x0C: setLowByte(cpu.BC, inc8(cpu, lowByte(cpu.BC))); break;
    case 0x14: setHighByte(cpu.DE, inc8(cpu, highByte(cpu.DE))); break;
    case 0x1C: setLowByte(cpu.DE, inc8(cpu, lowByte(cpu.DE))); break;
    case 0x3C: setA(cpu, inc8(cpu, regA(cpu))); break;
    case 0x05: setHighByte(cpu.BC, dec8(cpu, highByte(cpu.BC))); break;
    case 0x0D: setLowByte(cpu.BC, dec8(cpu, lowByte(cpu.BC))); break;
    case 0x15: setHighByte(cpu.DE, dec8(cpu, highByte(cpu.DE))); break;
    case 0x1D: setLowByte(cpu.DE, dec8(cpu, lowByte(cpu.DE))); break;
    case 0x3D: setA(cpu, dec8(cpu, regA(cpu))); break;
    case 0x06: setHighByte(cpu.BC, fetchByte(cpu)); break;
    case 0x0E: setLowByte(cpu.BC, fetchByte(cpu)); break;
    case 0x16: setHighByte(cpu.DE, fetchByte(cpu)); break;
    case 0x1E: setLowByte(cpu.DE, fetchByte(cpu)); break;
    case 0x3E: setA(cpu, fetchByte(cpu)); break;
    case 0x07: {
        const uint8_t a = regA(cpu);
        // Rotates A left, with bit 7 going to both bit 0 and carry. The mask 0xEC keeps flag bits
        // 7, 6, 5, 3 and 2 and clears H, N and the old carry. For A = 0x81 the rotated value is
        // 0x103 before the cast; the extra bit falls off, leaving A = 0x03 and carry 1.
        cpu.AF = static_cast<uint16_t>((a << 1 | a >> 7) << 8 | (regF(cpu) & 0xEC) | a >> 7);
        break;
    }
    case 0x0F: {
        const uint8_t a = regA(cpu);
        // The mirror image: bit 0 goes to both bit 7 and carry. A = 0x03 gives 0x181, which the
        // inner cast cuts to 0x81, with carry 1.
        cpu.AF =
            static_cast<uint16_t>(static_cast<uint8_t>(a >> 1 | a << 7) << 8 | (regF(cpu) & 0xEC) | (a & 1));
        break;
    }
    case 0x17: {
        const uint8_t a = regA(cpu);
        // A nine-bit rotate through carry: the old carry enters bit 0 and the old bit 7 becomes
        // the new carry. A = 0x80 with carry set gives A = 0x01 and carry 1. AF is assigned once,
        // so the old carry is still there when it is read.
        cpu.AF = static_cast<uint16_t>(static_cast<uint8_t>(a << 1 | (regF(cpu) & FLAG_C)) << 8 |
                                       (regF(cpu) & 0xEC) | a >> 7);
        break;
    }
    case 0x1F: {
        const uint8_t a = regA(cpu);
        // Here the old carry, shifted up seven places, enters bit 7, and the old bit 0 becomes the
        // carry. A = 0x01 with carry set gives A = 0x80 and carry 1.
        cpu.AF = static_cast<uint16_t>(static_cast<uint8_t>(a >> 1 | (regF(cpu) & FLAG_C) << 7) << 8 |
                                       (regF(cpu) & 0xEC) | (a & 1));
        break;
    }
    case 0x08: std::swap(cpu.AF, cpu.AF2); break;
    case 0x27:
        // The table index is 11 bits: A in bits 7-0, carry in bit 8, H moved from bit 4 to bit 9,
        // and N moved from bit 1 to bit 10. A = 0x9A with carry and H set and N clear looks up
        // 0x39A. The entry replaces A and F together, so the table must hold the result flags too.
        cpu.AF = DAATable[regA(cpu) | (regF(cpu) & FLAG_C) << 8 | (regF(cpu) & FLAG_H) << 5 |
                          (regF(cpu) & FLAG_N) << 9];
        break;
    // The XOR inverts just the upper half, which is A; in F, H and N are set and the other flags,
    // carry included, stay.
    case 0x2F: cpu.AF = static_cast<uint16_t>((cpu.AF ^ 0xFF00) | FLAG_H | FLAG_N); break;
    case 0x37: setF(cpu, static_cast<uint8_t>((regF(cpu) & 0xEC) | FLAG_C)); break;
    case 0x3F: {
        const uint8_t f = regF(cpu);
        // H receives the old carry, moved from bit 0 to bit 4, while carry itself is inverted and
        // N cleared. F = 0x01 becomes 0x10, and F = 0x12 becomes 0x01. Both parts read the saved
        // f, so inverting carry does not disturb the copy into H.
        setF(cpu, static_cast<uint8_t>(((f & ~(FLAG_H | FLAG_N)) ^ FLAG_C) | (f & FLAG_C) << 4));
        break;
    }
    case 0x10: {
        // The displacement is fetched whether or not the jump is taken, so PC already points at
        // the next instruction when the loop ends.
        const uint8_t e = fetchByte(cpu);
        // B is decremented before the test and wraps, so starting with B = 0 gives 0xFF and the
        // loop runs 256 times. The flags are not touched.
        const uint8_t b = static_cast<uint8_t>(highByte(cpu.BC) - 1);
        setHighByte(cpu.BC, b);
        if (b != 0) jumpRelative(cpu, e);
        break;
    }
    case 0x18: jumpRelative(cpu, fetchByte(cpu)); break;
    case 0x20:
    case 0x28:
    case 0x30:
    case 0x38: // a failed condition steps over e without reading it
        // These four opcodes have only two condition bits, and the mask removes the fixed bit
        // above them: 0x30 >> 3 is 6, and 6 & 3 is 2, meaning NC. Without the mask it would be
        // read as condition 6, P.
        if (condition(cpu, (opcode >> 3) & 3))
            jumpRelative(cpu, fetchByte(cpu));
        else
            ++cpu.PC;
        break;

    // The remaining loads follow the same field layout as above: 0x4A, binary 01 001 010, loads C
    // from D. A register loaded from itself has nothing to do and still needs its case.
    case 0x40: break; // LD B,B
    case 0x41: setHighByte(cpu.BC, lowByte(cpu.BC)); break;
    case 0x42: setHighByte(cpu.BC, highByte(cpu.DE)); break;
    case 0x43: setHighByte(cpu.BC, lowByte(cpu.DE)); break;
    case 0x47: setHighByte(cpu.BC, regA(cpu)); break;
    case 0x48: setLowByte(cpu.BC, highByte(cpu.BC)); break;
    case 0x49: break; // LD C,C
    case 0x4A: setLowByte(cpu.BC, highByte(cpu.DE)); break;
    case 0x4B: setLowByte(cpu.BC, lowByte(cpu.DE)); break;
    case 0x4F: setLowByte(cpu.BC, regA(cpu)); break;
    case 0x50: setHighByte(cpu.DE, highByte(cpu.BC)); break;
    case 0x51: setHighByte(cpu.DE, lowByte(cpu.BC)); break;
    case 0x52: break; // LD D,D
    case 0x53: setHighByte(cpu.DE, lowByte(cpu.DE)); break;
    case 0x57: setHighByte(cpu.DE, regA(cpu)); break;
    case 0x58: setLowByte(cpu.DE, highByte(cpu.BC)); break;
    case 0x59: setLowByte(cpu.DE, lowByte(cpu.BC)); break;
    case 0x5A: setLowByte(cpu.DE, highByte(cpu.DE)); break;
    case 0x5B: break; // LD E,E
    case 0x5F: setLowByte(cpu.DE, regA(cpu)); break;
    case 0x78: setA(cpu, highByte(cpu.BC)); break;
    case 0x79: setA(cpu, lowByte(cpu.BC)); break;
    case 0x7A: setA(cpu, highByte(cpu.DE)); break;
    case 0x7B: setA(cpu, lowByte(cpu.DE)); break;
    case 0x7F: break; // LD A,A

    // Operation and register come from the same opcode fields as in the index forms: 0x9A, binary
    // 10 011 010, is SBC with D. From 0xC6 on, the operand is the byte after the opcode instead.
    case 0x80: alu8(cpu, ALU_ADD, highByte(cpu.BC)); break;
    case 0x81: alu8(cpu, ALU_ADD, lowByte(cpu.BC)); break;
    case 0x82: alu8(cpu, ALU_ADD, highByte(cpu.DE)); break;
    case 0x83: alu8(cpu, ALU_ADD, lowByte(cpu.DE)); break;
    case 0x87: alu8(cpu, ALU_ADD, regA(cpu)); break;
    case 0x88: alu8(cpu, ALU_ADC, highByte(cpu.BC)); break;
    case 0x89: alu8(cpu, ALU_ADC, lowByte(cpu.BC)); break;
    case 0x8A: alu8(cpu, ALU_ADC, highByte(cpu.DE)); break;
    case 0x8B: alu8(cpu, ALU_ADC, lowByte(cpu.DE)); break;
    case 0x8F: alu8(cpu, ALU_ADC, regA(cpu)); break;
    case 0x90: alu8(cpu, ALU_SUB, highByte(cpu.BC)); break;
    case 0x91: alu8(cpu, ALU_SUB, lowByte(cpu.BC)); break;
    case 0x92: alu8(cpu, ALU_SUB, highByte(cpu.DE)); break;
    case 0x93: alu8(cpu, ALU_SUB, lowByte(cpu.DE)); break;
    case 0x97: alu8(cpu, ALU_SUB, regA(cpu)); break;
    case 0x98: alu8(cpu, ALU_SBC, highByte(cpu.BC)); break;
    case 0x99: alu8(cpu, ALU_SBC, lowByte(cpu.BC)); break;
    case 0x9A: alu8(cpu, ALU_SBC, highByte(cpu.DE)); break;
    case 0x9B: alu8(cpu, ALU_SBC, lowByte(cpu.DE)); break;
    case 0x9F: alu8(cpu, ALU_SBC, regA(cpu)); break;
    case 0xA0: alu8(cpu, ALU_AND, highByte(cpu.BC)); break;
    case 0xA1: alu8(cpu, ALU_AND, lowByte(cpu.BC)); break;
    case 0xA2: alu8(cpu, ALU_AND, highByte(cpu.DE)); break;
    case 0xA3: alu8(cpu, ALU_AND, lowByte(cpu.DE)); break;
    case 0xA7: alu8(cpu, ALU_AND, regA(cpu)); break;
    case 0xA8: alu8(cpu, ALU_XOR, highByte(cpu.BC)); break;
    case 0xA9: alu8(cpu, ALU_XOR, lowByte(cpu.BC)); break;
    case 0xAA: alu8(cpu, ALU_XOR, highByte(cpu.DE)); break;
    case 0xAB: alu8(cpu, ALU_XOR, lowByte(cpu.DE)); break;
    case 0xAF: alu8(cpu, ALU_XOR, regA(cpu)); break;
    case 0xB0: alu8(cpu, ALU_OR, highByte(cpu.BC)); break;
    case 0xB1: alu8(cpu, ALU_OR, lowByte(cpu.BC)); break;
    case 0xB2: alu8(cpu, ALU_OR, highByte(cpu.DE)); break;
    case 0xB3: alu8(cpu, ALU_OR, lowByte(cpu.DE)); break;
    case 0xB7: alu8(cpu, ALU_OR, regA(cpu)); break;
    case 0xB8: alu8(cpu, ALU_CP, highByte(cpu.BC)); break;
    case 0xB9: alu8(cpu, ALU_CP, lowByte(cpu.BC)); break;
    case 0xBA: alu8(cpu, ALU_CP, highByte(cpu.DE)); break;
    case 0xBB: alu8(cpu, ALU_CP, lowByte(cpu.DE)); break;
    case 0xBF: alu8(cpu, ALU_CP, regA(cpu)); break;
    case 0xC6: alu8(cpu, ALU_ADD, fetchByte(cpu)); break;
    case 0xCE: alu8(cpu, ALU_ADC, fetchByte(cpu)); break;
    case 0xD6: alu8(cpu, ALU_SUB, fetchByte(cpu)); break;
    case 0xDE: alu8(cpu, ALU_SBC, fetchByte(cpu)); break;
    case 0xE6: alu8(cpu, ALU_AND, fetchByte(cpu)); break;
    case 0xEE: alu8(cpu, ALU_XOR, fetchByte(cpu)); break;
    case 0xF6: alu8(cpu, ALU_OR, fetchByte(cpu)); break;
    case 0xFE: alu8(cpu, ALU_CP, fetchByte(cpu)); break;

    case 0xC0:
    case 0xC8:
    case 0xD0:
    case 0xD8:
    case 0xE0:
    case 0xE8:
    case 0xF0:
    case 0xF8:
        // The shifted opcode still has its top two bits, but condition looks at the low three
        // only: 0xE8 >> 3 is 0x1D, whose low bits 101 mean PE. If the condition fails, the stack
        // is not touched.
        if (condition(cpu, opcode >> 3)) cpu.PC = popWord(cpu);
        break;
    case 0xC9: cpu.PC = popWord(cpu); break;
    case 0xC2:
    case 0xCA:
    case 0xD2:
    case 0xDA:
    case 0xE2:
    case 0xEA:
    case 0xF2:
    case 0xFA: {
        // The target is fetched before the test so that PC passes both operand bytes even when the
        // jump is not taken; otherwise they would run as instructions.
        const uint16_t target = fetchWord(cpu);
        if (condition(cpu, opcode >> 3)) cpu.PC = target;
        break;
    }
    case 0xC3: cpu.PC = fetchWord(cpu); break;
    case 0xC4:
    case 0xCC:
    case 0xD4:
    case 0xDC:
    case 0xE4:
    case 0xEC:
    case 0xF4:
    case 0xFC: {
        // Fetching first serves both outcomes: a call that is not taken continues after the
        // operand, and a taken one pushes the address after it.
        const uint16_t target = fetchWord(cpu);
        if (condition(cpu, opcode >> 3)) call(cpu, target);
        break;
    }
    case 0xCD: {
        // With the prefix at 0x8000, the opcode is at 0x8001 and the target at 0x8002 and 0x8003,
        // so the pushed return address is 0x8004.
        const uint16_t target = fetchWord(cpu);
        call(cpu, target);
        break;
    }
    case 0xC7:
    case 0xCF:
    case 0xD7:
    case 0xDF:
    case 0xE7:
    case 0xEF:
    case 0xF7:
    // Bits 5-3 already hold the target times 8 in place, so masking is enough: 0xC7 calls 0x0000
    // and 0xFF calls 0x0038.
    case 0xFF: call(cpu, static_cast<uint16_t>(opcode & 0x38)); break;

    case 0xC1: cpu.BC = popWord(cpu); break;
    case 0xD1: cpu.DE = popWord(cpu); break;
    // F is replaced as a whole byte, so all the flags come from the stack.
    case 0xF1: cpu.AF = popWord(cpu); break;
    case 0xC5: pushWord(cpu, cpu.BC); break;
    case 0xD5: pushWord(cpu, cpu.DE); break;
    case 0xF5: pushWord(cpu, cpu.AF); break;

    case 0xD3: {
        // The port number is the byte after the opcode; A supplies the value written.
        const uint8_t port = fetchByte(cpu);
        writePort(port, regA(cpu));
        break;
    }
    case 0xDB: setA(cpu, readPort(fetchByte(cpu))); break;
    case 0xD9:
        // The three pairs swap with their second set, real HL included. AF is left to 0x08, and
        // index takes no part.
        std::swap(cpu.BC, cpu.BC2);
        std::swap(cpu.DE, cpu.DE2);
        std::swap(cpu.HL, cpu.HL2);
        break;
    // This swaps the real HL even after a prefix: EX DE,HL is an exception to index standing in
    // for HL, and using index here would break programs that rely on it.
    case 0xEB: std::swap(cpu.DE, cpu.HL); break;
    // The mask clears one bit because IFF also holds other state, such as IFF_HALT, which must
    // survive.
    case 0xF3: cpu.IFF &= static_cast<uint8_t>(~IFF_1); break;
    case 0xFB: cpu.IFF |= IFF_1; break;
    }
}
