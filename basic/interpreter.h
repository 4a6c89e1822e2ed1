// The open BASIC's interpreter: lines typed in are stored or run, programs run statement by
// statement, each charged its T-states from the cost table, so that the machine's clock sets the
// pace. Its work comes in slices: runBasic goes on until its budget is spent or it waits for a line.
#pragma once

#include <cstdint>
#include <span>

#include "basic/basic_machine.h"

// A fresh BASIC over the machine's memory: an empty program, the pointers and string space set,
// the start screen and the prompt printed.
void startBasic(BasicMachine& machine, BasicRecord& record);

// The line typed at the prompt, as the screen holds it: a numbered line is stored (a number alone
// deletes its line), any other runs; or the answer to an INPUT. Ignored while a program runs.
void enterBasicLine(BasicMachine& machine, BasicRecord& record, std::span<const uint8_t> typed);

// Runs statements until about budget T-states are spent or the BASIC waits for a line; returns
// the T-states spent.
int32_t runBasic(BasicMachine& machine, BasicRecord& record, int32_t budget);

// A program loaded into memory by the machine's host runs, as RUN typed at the prompt would.
void runBasicProgram(BasicMachine& machine, BasicRecord& record);

// BREAK: a program running, or waiting for an INPUT, stops with BREAK IN n (CONT goes on where it
// stopped); at the prompt nothing happens.
void breakBasic(BasicMachine& machine, BasicRecord& record);

// A USR routine returned to the BASIC: its result is taken from the numeric accumulator and its
// statement runs again, with that result in place of the call.
void returnFromMachineCode(BasicMachine& machine, BasicRecord& record);
