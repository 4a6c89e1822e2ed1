// The printer on the host's side: --printer FILE and the window's Printer To... attach a printer
// to the machine (machine/printer.h) that writes what the program prints into a text file as it
// comes. Without one the machine has no printer, as the plain machine has none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The printed characters as text: a carriage return ends a line (and a line feed right after it
// adds nothing), a lone line feed ends one too, tab and form feed stay, printable ASCII is itself
// and any other byte is written as {XX}, two hex digits, as vzbasic list writes such bytes.
struct PrinterText {
    bool afterReturn = false;
};
std::string printedText(PrinterText& state, uint8_t character);

// The printer's file, in the desktop's record.
struct PrinterFile {
    std::FILE* file = nullptr;
    std::string path;
    PrinterText text;
    bool failed = false;
};

// Creates (or replaces) the file and attaches the printer. False with error naming the file when
// it cannot be created, or when a printer is attached already.
bool startPrinter(const std::string& path, std::string& error);
// Detaches the printer and closes its file. False when a write or the close failed; error is set
// for a failed close only, since a failed write was shown when it happened.
bool stopPrinter(std::string& error);
bool printerAttached();
// True once a write to the printer's file has failed (the printer is detached and the failure
// was shown).
bool printerFailed();
