// The command line: the command tail, option extraction and the settings with their adjustments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings.h"

// The command tail as DOS would hand it over: the arguments joined with single spaces, leading
// spaces removed, letter case kept.
std::string commandTailOf(const std::vector<std::string>& arguments);

// Cuts the first " word..." out of commandText and returns the text between the word and the next
// space; returns "" and leaves commandText alone when the word does not occur after a space.
std::string extractOption(std::string& commandText, std::string_view word);

struct CommandLine {
    RunSettings settings;
    std::string fileName; // ".PCM" already appended where the name has no "."
    bool showHelp = false;
    std::string valueError; // set when an option value does not fit its setting
};

CommandLine parseCommandLine(std::string commandText);
