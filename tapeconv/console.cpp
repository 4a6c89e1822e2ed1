/*
 * Writes console text to a descriptor or a capture string, keeps count of the current column, and
 * formats numbers. Visible text passes through print, which emits it and then tracks it, while
 * cursor sequences go straight to emit so that their bytes do not count as columns. Console holds
 * all the state, including the first write error, after which emit drops further text for the
 * descriptor.
 */
#include "console.h"

#include <cerrno>

#include "terminal.h"

namespace {

void emit(Console& console, std::string_view text) {
    if (console.capture) {
        console.capture->append(text);
        return;
    }
    if (console.writeError != 0) return;
    if (writeAll(console.fd, text.data(), text.size()) || stopSignal() != 0) return;
    // errno is saved before requestStop, since a later call may overwrite it.
    console.writeError = errno;
    requestStop();
}

void track(Console& console, std::string_view text) {
    for (char c : text)
        console.column = (c == '\n' || c == '\r') ? 0 : console.column + 1;
}

std::string signAndDigits(int64_t value) {
    // Negating after the cast to unsigned also works for the lowest int64_t, whose magnitude does
    // not fit the signed type.
    std::string digits =
        std::to_string(value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
    return (value < 0 ? "-" : " ") + digits;
}

} // namespace

void print(Console& console, std::string_view text) {
    emit(console, text);
    track(console, text);
}

void printLine(Console& console, std::string_view text) {
    std::string line(text);
    line += '\n';
    print(console, line);
}

// Notes bypass emit, so they still go out after stdout has failed and leave the column count
// alone.
void printNote(Console& console, std::string_view text) {
    std::string line = "datasift: " + std::string(text) + "\n";
    if (console.errorCapture) {
        console.errorCapture->append(line);
        return;
    }
    writeAll(console.errorFd, line.data(), line.size());
}

void endLineIfNeeded(Console& console) {
    if (console.column != 0) print(console, "\n");
}

void printTapeText(Console& console, std::string_view text) {
    if (!console.isTerminal) {
        print(console, text);
        return;
    }
    // Each byte is replaced by exactly one, so the column count holds. Line ends are below 32 and
    // become "." too, which keeps tape text from starting a new line on a terminal.
    std::string shown(text);
    for (char& c : shown) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 127) c = '.';
    }
    print(console, shown);
}

void cursorOn(Console& console) {
    if (!console.isTerminal) return;
    emit(console, "\x1b[?25h");
    console.cursorHidden = false;
}

void cursorOff(Console& console) {
    if (!console.isTerminal) return;
    emit(console, "\x1b[?25l");
    console.cursorHidden = true;
}

void moveToColumn(Console& console, int column) {
    if (!console.isTerminal) return;
    emit(console, "\x1b[" + std::to_string(column) + "G");
    // The terminal counts columns from 1 and the field from 0, so column 79 is stored as 78.
    console.column = column - 1;
}

std::string printedNumber(int64_t value) {
    return signAndDigits(value) + " ";
}

std::string printedThousandths(int64_t thousandths) {
    uint64_t magnitude =
        thousandths < 0 ? -static_cast<uint64_t>(thousandths) : static_cast<uint64_t>(thousandths);
    std::string text = (thousandths < 0 ? "-" : " ") + std::to_string(magnitude / 1000);
    // Adding 1000 keeps the leading zeros of the fraction: 12005 leaves 5, which becomes "1005"
    // and then "005", for " 12.005 ". With 12000 all three digits are stripped and no point is
    // printed.
    std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text + " ";
}

std::string inlineNumber(int64_t value) {
    return signAndDigits(value);
}

std::string hexNumber(uint32_t value) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    // The body runs once even for 0, which yields "0". Digits come out lowest first, so each goes
    // in at the front.
    do {
        text.insert(text.begin(), DIGITS[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return text;
}
