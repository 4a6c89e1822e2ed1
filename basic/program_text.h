// A whole program as text, one line each as LIST shows it, and back: what vzbasic and a front end
// that takes a program's text both use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ProgramListing {
    std::string text;                 // "NUMBER TEXT\n" for each sound line
    std::vector<uint16_t> emptyLines; // lines that hold nothing, which line entry deletes instead
    std::string damage;               // what stopped the listing; empty when the program is sound
};

// The program in memory from start, listed as listTextLine writes each line.
ProgramListing listProgram(std::span<const uint8_t> memory, uint16_t start);

struct ProgramTextProblem {
    std::size_t line = 0; // of the text, from 1
    uint32_t column = 0;  // from 1
    std::string message;
};

// Each line of text typed in as line entry takes it, in the order given: a line is stored under its
// number (in place of one stored before), a number alone deletes its line; blank lines are left
// out. The stored program from start, with its end marker, in program. False with the problem (and
// program untouched) for a line without a number, a number above the highest, a character the VZ
// has no code for, or a program that would not end below 0x10000.
bool tokeniseProgram(std::string_view text, uint16_t start, std::vector<uint8_t>& program,
                     ProgramTextProblem& problem);

// A program's text as a VZ program file: the tape tools' magic, type BASIC, start 0x7AE9, the
// tape name given (printable ASCII, at most 17 characters: tapeNameValid). False with the problem.
bool programFileFromText(std::string_view text, std::string_view tapeName, std::vector<uint8_t>& file,
                         ProgramTextProblem& problem);
bool tapeNameValid(std::string_view tapeName);

// Whether a file's name says it holds a program's text: it ends in .bas, in any case.
bool namesProgramText(std::string_view path);
// The tape name a text file gives its program: its name without folder and extension, in
// capitals, anything but printable ASCII as '_', at most 17 characters.
std::string tapeNameForTextFile(std::string_view path);
