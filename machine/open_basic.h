// The open BASIC as part of the machine: whether the open ROM has entered it, and the record of
// what the interpreter keeps outside RAM (basic/basic_machine.h). The rest of its state lives in
// RAM, where the real BASIC keeps it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "basic/basic_machine.h"

struct OpenBasicState {
    bool entered = false; // the open ROM's BASIC entry has started the interpreter since power-on
    BasicRecord record;
};

// The record's file form (the state file's "BASC" section): every field in the order of
// BasicRecord, little-endian, enums and flags a byte each.
void appendBasicRecord(std::vector<uint8_t>& out, const BasicRecord& record);
// All or nothing: false, with error saying which value is wrong, when the bytes are not exactly
// one record a BASIC can hold.
bool readBasicRecord(std::span<const uint8_t> bytes, BasicRecord& record, std::string& error);
