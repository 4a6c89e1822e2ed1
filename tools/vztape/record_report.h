// vztape's line about each record.
#pragma once

#include <string>

#include "tape/reader.h"

// "  1    0.53 s  HELLO              BASIC  7AE9-7C15    300  ok", or what went wrong instead of ok.
std::string recordLine(int number, const tape::FoundRecord& found);

// What went wrong with a damaged record: where, and how far it got.
std::string faultText(const tape::FoundRecord& found);
