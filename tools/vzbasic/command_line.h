// vzbasic's command line: the command, its file and options.
#pragma once

#include <string>

enum class VzbasicCommand { LIST, BUILD };

struct VzbasicOptions {
    VzbasicCommand command = VzbasicCommand::LIST;
    std::string input;  // the program file to list, or the text to build
    std::string output; // the program file build writes
    std::string name;   // the tape name build gives it
    bool nameGiven = false;
};

enum class CommandLine { Run, Help, Version, Error };

// Parses argv; on Error, message is what to print on stderr (its lines end in '\n').
CommandLine parseCommandLine(int argc, char** argv, VzbasicOptions& options, std::string& message);

extern const char* const VZBASIC_USAGE;
