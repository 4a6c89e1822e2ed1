// COPY: the text screen to the printer, a line of the printer for each of its 16 rows.
#include "basic/interpreter_core.h"

namespace {

constexpr uint8_t FIRST_INVERSE_CODE = 64;
constexpr uint8_t FIRST_BLOCK_CODE = 128;

// The character a screen code shows, as the printer takes it: codes 0-63 as their ASCII
// character, the inverse codes as the same characters, block graphics as they are.
uint8_t printedCode(uint8_t code) {
    if (code >= FIRST_BLOCK_CODE) return code;
    const uint8_t glyph = code % FIRST_INVERSE_CODE;
    return static_cast<uint8_t>(glyph < 32 ? glyph + 64 : glyph);
}

} // namespace

bool doCopy(Interpreter& in) {
    const bool toPrinter = in.toPrinter;
    in.toPrinter = true;
    if (in.column() != 0) in.print('\r');
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        // A row's trailing spaces are left out.
        int length = SCREEN_COLUMNS;
        while (length > 0 &&
               printedCode(in.peek(static_cast<uint16_t>(VIDEO_RAM + row * SCREEN_COLUMNS + length - 1))) ==
                   ' ')
            --length;
        for (int column = 0; column < length; ++column) {
            in.print(printedCode(in.peek(static_cast<uint16_t>(VIDEO_RAM + row * SCREEN_COLUMNS + column))));
            in.charge(BASIC_COSTS.printCharacter);
        }
        in.print('\r');
    }
    in.toPrinter = toPrinter;
    return true;
}
