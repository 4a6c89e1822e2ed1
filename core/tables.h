// The flag masks and the constant tables shared by every decoder: sign/zero and parity flags of a
// byte, the complete result of DAA, and the T-state cost of every opcode of each decoder. All of
// them are computed by the compiler from their rules; only CyclesMain is written out, since its
// entries follow no rule shorter than the table itself.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

constexpr uint8_t FLAG_S = 0x80;
constexpr uint8_t FLAG_Z = 0x40;
constexpr uint8_t FLAG_H = 0x10;
constexpr uint8_t FLAG_PV = 0x04;
constexpr uint8_t FLAG_N = 0x02;
constexpr uint8_t FLAG_C = 0x01;
constexpr uint8_t FLAGS_BITS_5_3 = 0x28; // no meaning of their own; copied by some instructions
// What the accumulator rotates, SCF, CCF and the 16-bit additions keep of the old F.
constexpr uint8_t FLAGS_SZ53PV = FLAG_S | FLAG_Z | FLAGS_BITS_5_3 | FLAG_PV;

using ByteTable = std::array<uint8_t, 256>;

namespace table_rules {

constexpr ByteTable makeZS() {
    ByteTable t{};
    for (unsigned v = 0; v < 256; ++v)
        t[v] = static_cast<uint8_t>((v & 0x80 ? FLAG_S : 0) | (v == 0 ? FLAG_Z : 0));
    return t;
}

constexpr bool evenParity(unsigned v) {
    unsigned ones = 0;
    for (; v != 0; v >>= 1)
        ones += v & 1;
    return ones % 2 == 0;
}

constexpr ByteTable makePZS() {
    ByteTable t = makeZS();
    for (unsigned v = 0; v < 256; ++v)
        if (evenParity(v)) t[v] |= FLAG_PV;
    return t;
}

// Entry index: A in bits 0-7, the old C in bit 8, H in bit 9, N in bit 10.
constexpr std::array<uint16_t, 2048> makeDAA() {
    std::array<uint16_t, 2048> t{};
    const ByteTable pzs = makePZS();
    for (unsigned index = 0; index < 2048; ++index) {
        const unsigned a = index & 0xFF;
        const bool c = index & 0x100, h = index & 0x200, n = index & 0x400;
        const unsigned lowNibble = a & 0x0F;
        unsigned correction = 0;
        if (h || lowNibble > 9) correction |= 0x06;
        if (c || a > 0x99) correction |= 0x60;
        const unsigned result = (n ? a - correction : a + correction) & 0xFF;
        const bool newC = c || a > 0x99;
        const bool newH = n ? (h && lowNibble < 6) : lowNibble > 9;
        const unsigned f = pzs[result] | (result & FLAGS_BITS_5_3) | (newH ? FLAG_H : 0) | (n ? FLAG_N : 0) |
                           (newC ? FLAG_C : 0);
        t[index] = static_cast<uint16_t>(result << 8 | f);
    }
    return t;
}

struct CostGroup {
    uint8_t cost;
    std::initializer_list<uint8_t> opcodes;
};

constexpr ByteTable fromGroups(std::initializer_list<CostGroup> groups) {
    ByteTable t{};
    for (const CostGroup& g : groups)
        for (uint8_t op : g.opcodes)
            t[op] = g.cost;
    return t;
}

// Register operand 8; the byte at HL costs 12 for BIT and 15 for everything that writes it back.
constexpr ByteTable makeCyclesCB() {
    ByteTable t{};
    for (unsigned op = 0; op < 256; ++op) {
        const bool memory = (op & 7) == 6;
        const bool bitTest = op >= 0x40 && op <= 0x7F;
        t[op] = memory ? (bitTest ? 12 : 15) : 8;
    }
    return t;
}

// BIT of every form tests the indexed byte (20); the other forms cost 23 on the indexed byte and
// nothing where they name a register, since those do nothing.
constexpr ByteTable makeCyclesXXCB() {
    ByteTable t{};
    for (unsigned op = 0; op < 256; ++op) {
        if (op >= 0x40 && op <= 0x7F)
            t[op] = 20;
        else if ((op & 7) == 6)
            t[op] = 23;
    }
    return t;
}

} // namespace table_rules

inline constexpr ByteTable ZSTable = table_rules::makeZS();
inline constexpr ByteTable PZSTable = table_rules::makePZS();
inline constexpr std::array<uint16_t, 2048> DAATable = table_rules::makeDAA();

// Not-taken costs for JR cc, CALL cc and RET cc; DJNZ 8 either way; the four prefixes 0.
// clang-format off
inline constexpr ByteTable CyclesMain = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4,  10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7,  4,  // 0
    8,  10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7,  4,  // 1
    7,  10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7,  4,  // 2
    7,  10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7,  4,  // 3
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 4
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 5
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 6
    7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,  // 7
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 8
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 9
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // A
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // B
    5,  10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7,  11, // C
    5,  10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7,  11, // D
    5,  10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7,  11, // E
    5,  10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7,  11, // F
};
// clang-format on

inline constexpr ByteTable CyclesCB = table_rules::makeCyclesCB();

// Zero for the second bytes without an instruction, ED ED, the trap ED FE and the repeating block
// instructions, which charge each repetition themselves.
inline constexpr ByteTable CyclesED = table_rules::fromGroups({
    {12, {0x40, 0x41, 0x48, 0x49, 0x50, 0x51, 0x58, 0x59, 0x60, 0x61, 0x68, 0x69, 0x70, 0x78, 0x79}},
    {15, {0x42, 0x4A, 0x52, 0x5A, 0x62, 0x6A, 0x72, 0x7A}},
    {20, {0x43, 0x4B, 0x53, 0x5B, 0x63, 0x6B, 0x73, 0x7B}},
    {8, {0x44, 0x46, 0x56, 0x5E}},
    {14, {0x45, 0x4D}},
    {9, {0x47, 0x4F, 0x57, 0x5F}},
    {18, {0x67, 0x6F}},
    {16, {0xA0, 0xA1, 0xA2, 0xA3, 0xA8, 0xA9, 0xAA, 0xAB}},
});

// One table for DD and FD. Zero for the opcodes that run their unprefixed instruction, for the
// prefixes DD, FD and ED after a prefix, and for CB, whose indexed bit decoder charges itself.
inline constexpr ByteTable CyclesXX = table_rules::fromGroups({
    {15, {0x09, 0x19, 0x29, 0x39}},
    {14, {0x21, 0xE1}},
    {20, {0x22, 0x2A}},
    {10, {0x23, 0x2B}},
    {9, {0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E}},
    {23, {0x34, 0x35, 0xE3}},
    {19, {0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}},
    {19, {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77}},
    {9, {0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D, 0x7C, 0x7D}},
    {9, {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F}},
    {9, {0x84, 0x85, 0x8C, 0x8D, 0x94, 0x95, 0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD}},
    {15, {0xE5}},
    {8, {0xE9}},
    {10, {0xF9}},
});

// Indexed by the fourth byte of DD CB d op / FD CB d op.
inline constexpr ByteTable CyclesXXCB = table_rules::makeCyclesXXCB();
