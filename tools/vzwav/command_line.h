// vzwav's command line: the options and the two files.
#pragma once

#include <string>

#include "format/cassette_record.h"
#include "format/tape_rates.h"

struct VzwavOptions {
    int rate = DEFAULT_TAPE_RATE;
    int shortPeriod = 0; // samples per short period; 0: the VZ ROM's own cycles
    int longPeriod = 0;  // samples per long period; 0: twice the short one
    int leader = LEADER_COUNT;
    bool pause = true;  // the VZ ROM's pause after the name
    std::string input;  // the VZ program file
    std::string output; // the recording
};

enum class CommandLine { Run, Help, Version, Error };

// Parses argv; on Error, message is what to print on stderr (its lines end in '\n').
CommandLine parseCommandLine(int argc, char** argv, VzwavOptions& options, std::string& message);

extern const char* const VZWAV_USAGE;
