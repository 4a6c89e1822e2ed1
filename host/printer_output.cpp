/*
 * Turns the bytes the emulated machine prints into text and writes them to a host file. While a
 * printer is attached, the machine's printerCharacter callback points at the function here that
 * converts and writes each byte; a write failure, or stopping the printer, sets the callback back
 * to null. The open file, its path, the carriage return state and the failure flag are all kept in
 * desktop.printer.
 */
#include "host/printer_output.h"

#include "host/frame_loop.h"
#include "host/notices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t TAB = 9;
constexpr uint8_t LINE_FEED = 10;
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t CARRIAGE_RETURN = 13;

// The file stays open here; only the callback is dropped and the flag set. printerAttached then
// answers false although file is not null.
void fail(const char* what) {
    desktop.printer.failed = true;
    desktop.session.machine.host.printerCharacter = nullptr;
    showNotice(desktop.printer.path + ": " + what);
}

// Each line goes out as it ends, so that a file being followed shows it.
void takePrinterCharacter(void*, uint8_t character) {
    if (desktop.printer.file == nullptr || desktop.printer.failed) return;
    // The text may be empty, for a line feed after a carriage return; fwrite then returns 0, which
    // equals the size and does not count as a failure.
    const std::string text = printedText(desktop.printer.text, character);
    if (std::fwrite(text.data(), 1, text.size(), desktop.printer.file) != text.size() ||
        (text.find('\n') != std::string::npos && std::fflush(desktop.printer.file) != 0))
        fail(std::strerror(errno));
}

} // namespace

std::string printedText(PrinterText& state, uint8_t character) {
    const bool afterReturn = state.afterReturn;
    // Updated for every byte, so only a line feed directly after the return is swallowed: the
    // bytes 13, 10, 10 give "\n", "" and "\n".
    state.afterReturn = character == CARRIAGE_RETURN;
    if (character == CARRIAGE_RETURN) return "\n";
    if (character == LINE_FEED) return afterReturn ? "" : "\n";
    if (character == TAB || character == FORM_FEED || (character >= 0x20 && character < 0x7F))
        return std::string(1, static_cast<char>(character));
    char hex[8];
    std::snprintf(hex, sizeof hex, "{%02X}", character);
    return hex;
}

bool startPrinter(const std::string& path, std::string& error) {
    if (printerAttached()) {
        error = "a desktop.printer is attached already: " + desktop.printer.path;
        return false;
    }
    if (desktop.printer.file != nullptr) std::fclose(desktop.printer.file); // its failure was shown
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // A fresh record clears the failure flag and the carriage return state, so nothing from an
    // earlier printer affects the new file.
    desktop.printer = PrinterFile{};
    desktop.printer.file = file;
    desktop.printer.path = path;
    desktop.session.machine.host.printerCharacter = takePrinterCharacter;
    return true;
}

bool stopPrinter(std::string& error) {
    desktop.session.machine.host.printerCharacter = nullptr;
    if (desktop.printer.file == nullptr) return true;
    const bool closed = std::fclose(desktop.printer.file) == 0;
    desktop.printer.file = nullptr;
    // A close that fails after a failed write sets no error, but the result is still false. The
    // failed flag outlives this call, so printerFailed can be asked afterwards.
    if (!closed && !desktop.printer.failed) error = desktop.printer.path + ": " + std::strerror(errno);
    return closed && !desktop.printer.failed;
}

bool printerAttached() {
    return desktop.printer.file != nullptr && !desktop.printer.failed;
}

bool printerFailed() {
    return desktop.printer.failed;
}
