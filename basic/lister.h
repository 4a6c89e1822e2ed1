// The lister: a stored line's bytes as text, as LIST shows them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The text of a line (what follows its number) for a text file: tokens as their keywords, a
// remark's `:`, REM and `'` as `'`, printable ASCII as itself, and every other byte as {XX} (two
// capital hex digits): one in a string, a remark or DATA, a byte no keyword has, a control code.
// Where line entry would read a character otherwise than it is stored (letters that spell a
// keyword, a small letter, a space at the start, a `{` before two hex digits and `}`), it is
// written {XX} too, so that line entry gives back exactly the bytes listed.
std::string listTextLine(std::span<const uint8_t> bytes);

// The bytes LIST puts on the screen for a line's text: tokens as their keywords (a remark's `:`,
// REM and `'` as `'`), every other byte as itself, the block graphics and inverse characters of
// strings among them.
std::string listScreenLine(std::span<const uint8_t> bytes);
