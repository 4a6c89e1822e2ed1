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

struct PrinterFile {
    std::FILE* file = nullptr;
    std::string path;
    PrinterText text;
    bool failed = false;
};

PrinterFile printer;

void fail(const char* what) {
    printer.failed = true;
    desktop.session.machine.host.printerCharacter = nullptr;
    showNotice(printer.path + ": " + what);
}

// Each line goes out as it ends, so that a file being followed shows it.
void takePrinterCharacter(void*, uint8_t character) {
    if (printer.file == nullptr || printer.failed) return;
    const std::string text = printedText(printer.text, character);
    if (std::fwrite(text.data(), 1, text.size(), printer.file) != text.size() ||
        (text.find('\n') != std::string::npos && std::fflush(printer.file) != 0))
        fail(std::strerror(errno));
}

} // namespace

std::string printedText(PrinterText& state, uint8_t character) {
    const bool afterReturn = state.afterReturn;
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
        error = "a printer is attached already: " + printer.path;
        return false;
    }
    if (printer.file != nullptr) std::fclose(printer.file); // its failure was shown
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    printer = PrinterFile{};
    printer.file = file;
    printer.path = path;
    desktop.session.machine.host.printerCharacter = takePrinterCharacter;
    return true;
}

bool stopPrinter(std::string& error) {
    desktop.session.machine.host.printerCharacter = nullptr;
    if (printer.file == nullptr) return true;
    const bool closed = std::fclose(printer.file) == 0;
    printer.file = nullptr;
    if (!closed && !printer.failed) error = printer.path + ": " + std::strerror(errno);
    return closed && !printer.failed;
}

bool printerAttached() {
    return printer.file != nullptr && !printer.failed;
}

bool printerFailed() {
    return printer.failed;
}
