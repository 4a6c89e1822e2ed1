// The text console: output with column tracking, the three number styles, and the cursor
// operations, which turn into ANSI sequences only when the output is a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Console {
    int fd = 1;                          // where the text goes
    std::string* capture = nullptr;      // when set, text is appended here instead (tests)
    bool isTerminal = false;             // cursor sequences allowed, tape bytes shown safely
    int column = 0;                      // characters since the last line end
    bool cursorHidden = false;           // the cursor was switched off and must be shown again on exit
    int writeError = 0;                  // errno of the write that failed; nothing more is written then
    int errorFd = 2;                     // where the notes beside the console text go
    std::string* errorCapture = nullptr; // when set, notes are appended here instead (tests)
};

// A failed write (a full disk, a reader gone) sets writeError and asks the run to stop; one that
// a stop signal cut short does not, as the signal itself ends the run.
void print(Console& console, std::string_view text);
void printLine(Console& console, std::string_view text);
// A note on stderr, beside the console text: "datasift: " and the text, a line of its own. Notes
// say what the console text does not (a failed stdout, a hint); stdout stays as it is.
void printNote(Console& console, std::string_view text);
// Ends the current line unless the cursor already stands in the first column.
void endLineIfNeeded(Console& console);
// Text that came from the tape. On a terminal, control characters and every byte above 126 are
// shown as "." so that the recording cannot send escape sequences to it (0x9B is CSI to a terminal
// that takes 8-bit controls, C2 9B to one that reads them in UTF-8); elsewhere the bytes go out
// unchanged.
void printTapeText(Console& console, std::string_view text);

void cursorOn(Console& console);
void cursorOff(Console& console);
// Moves the cursor to a 1-based column of the current line.
void moveToColumn(Console& console, int column);

// A number as a console item: sign position, digits, one trailing space (" 12 ", "-3 ").
std::string printedNumber(int64_t value);
// A value given in thousandths, as a console item with its fraction: 12240 gives " 12.24 ".
std::string printedThousandths(int64_t thousandths);
// A number joined into a message: sign position and digits (" 12").
std::string inlineNumber(int64_t value);
// Upper-case hexadecimal without leading zeros ("0" for zero).
std::string hexNumber(uint32_t value);
