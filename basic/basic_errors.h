// The BASIC's error messages: two letters each, shown as ?SN ERROR, with " IN line" in a program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class BasicError : uint8_t {
    NONE,
    SYNTAX,
    RETURN_WITHOUT_GOSUB,
    OUT_OF_DATA,
    ILLEGAL_FUNCTION_CALL,
    OVERFLOW,
    OUT_OF_MEMORY,
    UNDEFINED_LINE,
    SUBSCRIPT,
    REDIMENSIONED,
    DIVISION_BY_ZERO,
    ILLEGAL_DIRECT,
    TYPE_MISMATCH,
    OUT_OF_STRING_SPACE,
    STRING_TOO_LONG,
    STRING_FORMULA_TOO_COMPLEX,
    CANT_CONTINUE,
    NEXT_WITHOUT_FOR,
    UNPRINTABLE,
    DISK_ONLY, // a disk word, which the VZ's BASIC without a disk does not have
};

// The two letters of each, in the order above; L3 is the TRS-80 Level II's answer to a word of its
// disk BASIC.
constexpr std::array<std::string_view, 20> BASIC_ERROR_CODES = {
    "",   "SN", "RG", "OD", "FC", "OV", "OM", "UL", "BS", "DD",
    "/0", "ID", "TM", "OS", "LS", "ST", "CN", "NF", "UE", "L3",
};
static_assert(BASIC_ERROR_CODES.size() == static_cast<std::size_t>(BasicError::DISK_ONLY) + 1,
              "every error has its two letters");
