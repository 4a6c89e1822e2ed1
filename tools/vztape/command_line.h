// vztape's command line.
#pragma once

#include "format/tape_rates.h"

#include <string>
#include <vector>

struct VztapeOptions {
    std::string recording;               // the first named
    std::vector<std::string> recordings; // every one named: files or folders of them
    unsigned jobs = 1;                   // recordings read side by side
    bool progress = true;                // a progress bar for a long recording on a terminal
    std::string directory = ".";
    bool directoryGiven = false;
    bool list = false;            // decode and print, write nothing
    bool raw = false;             // the recording is raw 8-bit unsigned samples
    int rate = DEFAULT_TAPE_RATE; // sample rate of raw samples
    bool rateGiven = false;
    bool keepDamaged = false; // write damaged records too, under a name that says so
    bool force = false;       // replace existing files
    std::string report;       // a folder for the pictures of the faults and their page
    bool repair = true;       // flip the least certain bits of a record whose checksum fails
};

enum class CommandLine { Run, Help, Version, Error };

// Parses argv; on Error, message says why.
CommandLine parseCommandLine(int argc, char** argv, VztapeOptions& options, std::string& message);

extern const char* const VZTAPE_USAGE;

// Lowest and highest sample rate of --rate.
constexpr int LOWEST_RATE = MIN_TAPE_RATE;
constexpr int HIGHEST_RATE = MAX_TAPE_RATE;
