/*
 * Puts into words where two byte sequences part, for a test's failure message: the first unequal
 * byte, else the two sizes, else an empty string, which callers compare with "".
 */
#include "run_binary.h"

#include <cstdio>

std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& wanted) {
    char text[128];
    for (std::size_t i = 0; i < got.size() && i < wanted.size(); ++i) {
        if (got[i] != wanted[i]) {
            std::snprintf(text, sizeof text, "first difference at byte %zu: got 0x%02X, wanted 0x%02X", i,
                          got[i], wanted[i]);
            return text;
        }
    }
    if (got.size() == wanted.size()) return {};
    std::snprintf(text, sizeof text, "got %zu bytes, wanted %zu (equal up to the shorter)", got.size(),
                  wanted.size());
    return text;
}
