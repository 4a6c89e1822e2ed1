// vztape --report DIR: a picture of the signal around every damaged or repaired byte, and one
// HTML page that lists the records with their pictures, so that a person can see where a tape is
// worn. Drawn with Cairo: it draws lines and text with anti-aliasing and writes PNG itself, so
// one library does the whole picture.
#pragma once

#include <string>
#include <vector>

#include "tape/reader.h"

struct ReportSource {
    std::string recording;
    bool raw = false; // read as raw 8-bit unsigned samples at rawRate
    int rawRate = 22050;
};

// Writes DIR/index.html and DIR/record-*.png for the records found, each with its list line.
// False with error set when a file cannot be written.
bool writeReport(const std::string& directory, const ReportSource& source,
                 const std::vector<tape::FoundRecord>& found, const std::vector<std::string>& lines,
                 std::string& error);
