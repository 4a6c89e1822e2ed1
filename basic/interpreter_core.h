// The interpreter's parts, shared by its files: the machine and record it works on, the values of
// expressions, and the first error met.
#pragma once

#include <cstdint>
#include <string>

#include "basic/basic_costs.h"
#include "basic/basic_errors.h"
#include "basic/basic_machine.h"
#include "basic/basic_ram.h"
#include "basic/ms_number.h"
#include "basic/number_text.h"
#include "basic/tokens.h"

constexpr int LONGEST_STRING = 255; // bytes, as a string's length byte holds

struct BasicValue {
    ValueType type = ValueType::INTEGER;
    int16_t integer = 0;
    MsFloat number;     // SINGLE and DOUBLE
    uint8_t length = 0; // STRING: its bytes at address
    uint16_t address = 0;
};

struct Interpreter {
    BasicMachine& machine;
    BasicRecord& record;
    int32_t spent = 0;
    int32_t budget = 0; // of the slice: a long statement (CSAVE) stops once spent reaches it
    BasicError error = BasicError::NONE;
    bool jumped = false;         // the statement moved the text pointer to another place
    int nesting = 0;             // expressions inside expressions being worked out
    uint16_t statementStart = 0; // the statement being run, for USR's call to run it again
    uint8_t usrSeen = 0;         // the USR calls of the statement met so far
    // Going over a statement again after a USR routine returned, up to the USR's left to call:
    // what it printed before is not printed twice.
    bool replaying() const { return usrSeen < record.usrTaken; }

    uint8_t peek(uint16_t address) const { return machine.read(machine.context, address); }
    void poke(uint16_t address, uint8_t value) const { machine.write(machine.context, address, value); }
    uint16_t peekWord(uint16_t address) const {
        return static_cast<uint16_t>(peek(address) | peek(static_cast<uint16_t>(address + 1)) << 8);
    }
    void pokeWord(uint16_t address, uint16_t value) const {
        poke(address, static_cast<uint8_t>(value & 0xFF));
        poke(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }
    void charge(int32_t cycles) { spent += cycles; }
    // Records the first error; false, so that a caller can return it.
    bool fail(BasicError what) {
        // Not while a USR routine is being called: the statement stops without an error.
        if (error == BasicError::NONE && record.phase != BasicPhase::IN_MACHINE_CODE) error = what;
        return false;
    }

    // The text being run.
    uint8_t current() const { return peek(record.textPointer); }
    // The next byte that is not a space, pointed at.
    uint8_t skipSpaces() {
        while (current() == ' ') {
            ++record.textPointer;
            charge(BASIC_COSTS.character);
        }
        return current();
    }
    // Takes the byte if it is the next one after spaces.
    bool accept(uint8_t byte) {
        if (skipSpaces() != byte) return false;
        ++record.textPointer;
        return true;
    }
    bool expect(uint8_t byte) { return accept(byte) || fail(BasicError::SYNTAX); }

    bool toPrinter = false; // LPRINT and LLIST: print goes to the printer
    void print(uint8_t character) {
        if (replaying()) return;
        if (!toPrinter) {
            machine.print(machine.context, character);
            return;
        }
        if (machine.printerOut) machine.printerOut(machine.context, character);
        record.printerColumn = character == '\r' ? 0 : static_cast<uint8_t>(record.printerColumn + 1);
    }
    // The column the next character goes to, on the screen or the printer.
    int column() const { return toPrinter ? record.printerColumn : peek(CURSOR_COLUMN); }
    void printText(const std::string& text) {
        for (const char c : text)
            print(static_cast<uint8_t>(c));
    }
};

// Expressions (expression.cpp).
bool evaluate(Interpreter& in, BasicValue& value);
bool evaluateNumber(Interpreter& in, BasicValue& value);
// A number as an integer from low to high (rounded), else ?FC.
bool evaluateInteger(Interpreter& in, int32_t low, int32_t high, int32_t& result);
bool toInteger(Interpreter& in, const BasicValue& value, int32_t low, int32_t high, int32_t& result);
BasicValue integerValue(int16_t value);
// The value as the PRINT statement shows it, without the space after a number.
std::string printedValue(Interpreter& in, const BasicValue& value);
// A line number in the text (digits), for GOTO, GOSUB, THEN and RUN.
bool readLineNumber(Interpreter& in, uint16_t& number);

// Variables (variables.cpp).
// Reads a name at the text pointer: the address of the variable's value (made when new) and its type.
bool findVariable(Interpreter& in, uint16_t& address, ValueType& type);
// A name and its type mark at the text pointer: its two characters (the second 0 for a name of one).
bool readVariableName(Interpreter& in, uint8_t& first, uint8_t& second, ValueType& type);
// The element the subscripts at the text pointer name, the array made when new (dimensioning:
// made as the subscripts give its bounds, ?DD when it exists).
bool findArrayElement(Interpreter& in, uint8_t first, uint8_t second, ValueType type, bool dimensioning,
                      uint16_t& address);
bool storeValue(Interpreter& in, uint16_t address, ValueType type, const BasicValue& value);
BasicValue loadValue(Interpreter& in, uint16_t address, ValueType type);
void clearVariables(Interpreter& in);
// A string of length bytes made in the string space, the bytes copied from source.
bool makeString(Interpreter& in, const uint8_t* bytes, uint8_t length, BasicValue& value);
// Gathers the strings still in use at the top of the string space, which frees the rest.
void collectStrings(Interpreter& in);

// PRINT USING after its USING (print_using.cpp).
bool doPrintUsing(Interpreter& in);

// The screen statements (graphics.cpp).
constexpr uint8_t CLEAR_SCREEN_CODE = 31; // the print routine's clear screen
bool doSetOrReset(Interpreter& in, bool set);
bool pointValue(Interpreter& in, BasicValue& value);
bool doMode(Interpreter& in);
bool doColour(Interpreter& in);
bool doSound(Interpreter& in);

// The program in RAM (program_lines.cpp).
// The address of the line with number, or of the first after it (its link 0 at the end).
uint16_t findLine(Interpreter& in, uint16_t number);
void storeLine(Interpreter& in, uint16_t number, const uint8_t* bytes, std::size_t size);
void clearProgram(Interpreter& in);
void listProgramOnScreen(Interpreter& in, uint16_t first, uint16_t last);

// The cassette statements (tape_statements.cpp).
// CSAVE "name": the program as a BASIC record on the cassette output, in as many slices as it takes.
bool doCsave(Interpreter& in);
// CLOAD ["name"], CRUN ["name"], VERIFY ["name"] (statement, their token, at token in the text): waits for
// the next record of that name (any without one) and loads it, loads and runs it, or compares it with memory;
// in as many slices as it takes.
bool doTapeRead(Interpreter& in, uint8_t statement, uint16_t token);
// PRINT#"name",item,...: the items as text, parted by commas and ended by a carriage return, as a
// data record; INPUT#"name",variable,... reads the next data record of the name into the
// variables. Both are entered after their token, the '#' still to come.
bool doPrintTape(Interpreter& in);
// Whether the token just passed is a cassette statement's that goes on from the slice before.
bool resumesTape(const Interpreter& in);
// Whether the PRINT or INPUT whose token was just passed is PRINT# or INPUT# (a '#' comes next,
// or it goes on from the slice before); the text pointer stays where it is.
bool cassetteFollows(const Interpreter& in);
bool doInputTape(Interpreter& in);

// The printer statements beside LPRINT and LLIST (printer_statements.cpp).
// COPY: the text screen to the printer.
bool doCopy(Interpreter& in);
