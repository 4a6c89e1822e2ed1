// Reading option values as numbers, the way the original tool's BASIC did: decimal with fraction and
// exponent, or &H / &O (&Q) / &B integers, stopping at the first character that cannot continue.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The numeric value at the start of text (after spaces, tabs and line feeds); 0 when there is none.
// May be infinite when the exponent is too large.
double numberValueOf(std::string_view text);

// value rounded to the nearest integer, halves to the even neighbour; empty when the result lies
// outside [lowest, highest] or value is not finite.
std::optional<int64_t> roundedInRange(double value, int64_t lowest, int64_t highest);
