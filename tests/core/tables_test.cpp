// The rule-built tables against the documented examples and against independent computations.
#include <gtest/gtest.h>

#include "core/tables.h"

namespace {

int onesIn(unsigned v) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
        n += (v >> bit) & 1;
    return n;
}

TEST(Tables, SignZeroAndParityForEveryByte) {
    for (unsigned v = 0; v < 256; ++v) {
        const unsigned zs = (v >= 0x80 ? 0x80 : 0) | (v == 0 ? 0x40 : 0);
        EXPECT_EQ(ZSTable[v], zs) << "ZSTable[" << v << "]";
        EXPECT_EQ(PZSTable[v], zs | (onesIn(v) % 2 == 0 ? 0x04 : 0)) << "PZSTable[" << v << "]";
    }
}

TEST(Tables, FlagExamples) {
    EXPECT_EQ(ZSTable[0], 0x40);
    EXPECT_EQ(ZSTable[0x7F], 0);
    EXPECT_EQ(ZSTable[0x80], 0x80);
    EXPECT_EQ(PZSTable[0], 0x44);
    EXPECT_EQ(PZSTable[0x81], 0x84);
    EXPECT_EQ(PZSTable[0x01], 0);
    EXPECT_EQ(PZSTable[0x03], 0x04);
    EXPECT_EQ(PZSTable[0xFF], 0x84);
}

TEST(Tables, DaaExamples) {
    struct Case {
        unsigned a, c, h, n;
        uint16_t af;
    };
    const Case cases[] = {
        {0x9A, 0, 0, 0, 0x0055}, {0x0F, 0, 0, 0, 0x1510}, {0x3C, 0, 0, 0, 0x4214},
        {0x99, 0, 0, 0, 0x998C}, {0x45, 1, 0, 0, 0xA5A5}, {0x0F, 0, 1, 1, 0x090E},
        {0x06, 0, 1, 1, 0x0046}, {0x00, 1, 0, 1, 0xA0A7}, {0xFF, 1, 1, 1, 0x998F},
    };
    for (const Case& k : cases) {
        const unsigned index = k.a + 256 * k.c + 512 * k.h + 1024 * k.n;
        EXPECT_EQ(DAATable[index], k.af)
            << std::hex << "A=" << k.a << " C=" << k.c << " H=" << k.h << " N=" << k.n;
    }
}

// Decimal adjustment redone digit by digit: after an addition of two BCD numbers the adjusted A is
// their decimal sum modulo 100, with C for a hundreds carry; after a subtraction the decimal
// difference. This checks the table's rule against the arithmetic it exists for.
TEST(Tables, DaaAdjustsBcdArithmetic) {
    for (int x = 0; x < 100; ++x) {
        for (int y = 0; y < 100; ++y) {
            const unsigned bx = (x / 10) << 4 | x % 10, by = (y / 10) << 4 | y % 10;
            const unsigned sum = bx + by;
            const unsigned h = ((bx & 0xF) + (by & 0xF)) > 0xF;
            const uint16_t add = DAATable[(sum & 0xFF) | (sum > 0xFF) << 8 | h << 9];
            const int decimalSum = (x + y) % 100;
            EXPECT_EQ(add >> 8, static_cast<unsigned>((decimalSum / 10) << 4 | decimalSum % 10))
                << x << "+" << y;
            EXPECT_EQ(add & 1, x + y >= 100 ? 1u : 0u) << x << "+" << y;

            const int diff = static_cast<int>(bx) - static_cast<int>(by);
            const unsigned hb = (bx & 0xF) < (by & 0xF);
            const uint16_t sub = DAATable[(diff & 0xFF) | (diff < 0) << 8 | hb << 9 | 1 << 10];
            const int decimalDiff = ((x - y) % 100 + 100) % 100;
            EXPECT_EQ(sub >> 8, static_cast<unsigned>((decimalDiff / 10) << 4 | decimalDiff % 10))
                << x << "-" << y;
            EXPECT_EQ(sub & 1, x < y ? 1u : 0u) << x << "-" << y;
        }
    }
}

TEST(Tables, DaaFlagsFollowTheNewAccumulator) {
    for (unsigned index = 0; index < 2048; ++index) {
        const unsigned a = DAATable[index] >> 8, f = DAATable[index] & 0xFF;
        EXPECT_EQ(f & 0xC4, PZSTable[a]) << "index " << index;
        EXPECT_EQ(f & 0x28, a & 0x28) << "index " << index;
        EXPECT_EQ(f & 0x02, (index >> 9) & 0x02) << "index " << index << ": N is kept";
    }
}

// T-states of every CB opcode, as the Z80 manual lists them: 8 on a register, 12 for BIT on the
// byte at HL, 15 for the rotates, shifts, RES and SET that write that byte back.
TEST(Tables, CyclesCbByOperandAndGroup) {
    // clang-format off
    const uint8_t manual[256] = {
    //   0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 0
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 1
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 2
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 3
         8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 4
         8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 5
         8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 6
         8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 7
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 8
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 9
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // A
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // B
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // C
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // D
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // E
         8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // F
    };
    // clang-format on
    for (unsigned op = 0; op < 256; ++op)
        EXPECT_EQ(CyclesCB[op], manual[op]) << "CB " << std::hex << op;
}

// DD CB d op / FD CB d op: 20 for BIT, 23 for the forms that write the indexed byte back (the
// manual's figures), and nothing for the register-naming forms, which do nothing here.
TEST(Tables, CyclesXxcbByOperandAndGroup) {
    // clang-format off
    const uint8_t manual[256] = {
    //   0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 0
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 1
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 2
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 3
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 4
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 5
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 6
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 7
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 8
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 9
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // A
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // B
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // C
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // D
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // E
         0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // F
    };
    // clang-format on
    for (unsigned op = 0; op < 256; ++op)
        EXPECT_EQ(CyclesXXCB[op], manual[op]) << "DD CB d " << std::hex << op;
}

TEST(Tables, CyclesMainSpotChecks) {
    struct Case {
        uint8_t op, cost;
    };
    const Case cases[] = {{0x00, 4}, {0x10, 8}, {0x18, 12}, {0x20, 7},  {0x22, 16}, {0x34, 11}, {0x36, 10},
                          {0x76, 4}, {0xC0, 5}, {0xC4, 10}, {0xCD, 17}, {0xE3, 19}, {0xF9, 6},  {0xCB, 0},
                          {0xDD, 0}, {0xED, 0}, {0xFD, 0},  {0xD3, 11}, {0xDB, 11}, {0x86, 7},  {0x46, 7}};
    for (const Case& k : cases)
        EXPECT_EQ(CyclesMain[k.op], k.cost) << "opcode " << std::hex << int(k.op);
}

TEST(Tables, CyclesEdAndXxListedEntries) {
    int edNonZero = 0, xxNonZero = 0;
    for (unsigned op = 0; op < 256; ++op) {
        edNonZero += CyclesED[op] != 0;
        xxNonZero += CyclesXX[op] != 0;
    }
    EXPECT_EQ(edNonZero, 15 + 8 + 8 + 4 + 2 + 4 + 2 + 8);
    EXPECT_EQ(xxNonZero, 86);
    const uint8_t edZero[] = {0x71, 0x4C, 0x4E, 0x55, 0x77, 0x7F, 0xB0, 0xB8, 0xED, 0xFE, 0x00, 0xFF};
    for (uint8_t op : edZero)
        EXPECT_EQ(CyclesED[op], 0) << "ED " << std::hex << int(op);
    EXPECT_EQ(CyclesED[0x5F], 9);
    EXPECT_EQ(CyclesED[0x7B], 20);
    EXPECT_EQ(CyclesED[0xAB], 16);
    EXPECT_EQ(CyclesXX[0x66], 19);
    EXPECT_EQ(CyclesXX[0x6E], 19);
    EXPECT_EQ(CyclesXX[0x46], 19);
    EXPECT_EQ(CyclesXX[0x26], 9);
    EXPECT_EQ(CyclesXX[0x76], 19);
    const uint8_t xxZero[] = {0x00, 0x06, 0xCB, 0xDD, 0xED, 0xFD, 0xEB, 0xD9, 0x18, 0xC3};
    for (uint8_t op : xxZero)
        EXPECT_EQ(CyclesXX[op], 0) << "DD " << std::hex << int(op);
}

} // namespace
