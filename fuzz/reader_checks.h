// What the tape fuzzers check of the robust reader's findings; a failed check aborts, which
// libFuzzer reports with the input.
#pragma once

#include "tape/reader.h"

#include <cstddef>
#include <vector>

[[noreturn]] void failCheck(const char* what, std::size_t index);
bool sameRecord(const tape::TapeRecord& a, const tape::TapeRecord& b);
// Two readings of one recording found the same records, at the same places, with the same faults.
void checkSameFindings(const std::vector<tape::FoundRecord>& a, const std::vector<tape::FoundRecord>& b,
                       const char* what);
// Every record reported good carries the checksum and the end address that its content gives.
void checkGoodRecords(const std::vector<tape::FoundRecord>& found);
