// The state of one decoding run: the sample source, the console, the output files and the record
// being decoded. The decoding steps take it and return false when the run has to stop; ending
// then says why, or stays Running when the recording ran out (the source's state tells how).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console.h"
#include "ending.h"
#include "output_files.h"
#include "samples.h"
#include "settings.h"

// A tape name is kept to this many bytes, so that a name that never ends costs no more memory
// than this; real names have at most 17, and a file name longer than 255 cannot be made anyway.
constexpr std::size_t TAPE_NAME_KEPT = 65536;

struct TapeRecord {
    uint8_t fileType = 0;
    std::string tapeName;
    std::string outputExtension;
    uint16_t startAddress = 0;
    uint16_t endAddress = 0;
    uint16_t dataLength = 0;
    uint32_t tapeChecksum = 0;
};

struct Session {
    SampleSource source;
    Console* console = nullptr;
    RunSettings settings;
    OutputFile rawFile;
    OutputFile vzFile;
    OutputFile programFile;
    TapeRecord record;
    int (*pollKey)() = nullptr;  // the key waiting, or -1; null when there is no keyboard to poll
    bool writesFiles = true;     // false for a trial run that only looks whether the recording decodes
    bool leaderEndFound = false; // a record was found: the five end-of-leader bytes were read
    Ending ending = Ending::Running;
};

// Ends the run because an output file could not be created or written: names the file and why.
bool failOutput(Session& session, const OutputFile& file, const char* action);
