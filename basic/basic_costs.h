// What each piece of the BASIC's work costs in T-states of the VZ's 3.58 MHz Z80, in one place.
//
// Each figure is an estimate of the Z80 work a Microsoft-style interpreter does for it, written
// beside it; together they are set so that an empty FOR/NEXT pass costs about 3,500 T-states (a
// TRS-80 idiom waited a second with FOR I=1 TO 500, and the VZ runs the same BASIC twice as fast).
#pragma once

#include <cstdint>

struct BasicCosts {
    int32_t statement; // fetch the next byte, skip spaces, dispatch a token through a table: ~40 instructions
    int32_t character; // one byte of the line read past (a name, a digit, a space): ~6 instructions
    int32_t lineStep;  // at a line's end: read its link and number, test BREAK: ~30 instructions
    int32_t lineSearch;     // per line passed looking for a number (GOTO, GOSUB, RUN n): ~8 instructions
    int32_t variableLookup; // find a simple variable: per variable passed ~12 instructions, and ~30 to start
    int32_t variablePassed; // each variable passed in that search
    int32_t constant; // a number in the text read into the accumulator: set up, type it: ~100 instructions
    int32_t constantDigit; // each of its digits: the accumulator times ten plus the digit: ~150 instructions
    int32_t integerOperation; // a 16-bit add, subtract or compare, with the type checks: ~40 instructions
    int32_t singleAdd;        // single-precision add or subtract: align, add, normalise: ~150 instructions
    int32_t singleMultiply;   // 24 x 24 bits by shifts and adds: ~350 instructions
    int32_t singleDivide;     // 24 bits by subtraction: ~450 instructions
    int32_t doubleFactor;     // a double-precision operation costs this many times the single one
    int32_t function;         // SIN, LOG, SQR ...: series of single operations: ~3,000 instructions
    int32_t stringOperation;  // a string made in the string space: ~100 instructions and a byte copy each
    int32_t forStep; // NEXT besides its add: find the FOR on the stack, load and store the variable, compare
                     // with the limit, go back: ~500 instructions
    int32_t stackFrame;     // push or pop a FOR or GOSUB frame
    int32_t printCharacter; // PRINT's own work for a character, besides the ROM's print routine
    int32_t graphicsPoint;  // SET, RESET, POINT: the cell or byte and the bit of a point: ~100 instructions
};

constexpr BasicCosts BASIC_COSTS = {
    .statement = 300,
    .character = 40,
    .lineStep = 200,
    .lineSearch = 60,
    .variableLookup = 180,
    .variablePassed = 70,
    .constant = 400,
    .constantDigit = 600,
    .integerOperation = 200,
    .singleAdd = 900,
    .singleMultiply = 2000,
    .singleDivide = 2600,
    .doubleFactor = 3,
    .function = 15000,
    .stringOperation = 600,
    .forStep = 2200,
    .stackFrame = 300,
    .printCharacter = 100,
    .graphicsPoint = 400,
};
