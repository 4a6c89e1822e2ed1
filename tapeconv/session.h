// The state of one decoding run: the sample source, the console, the output files and the record
// being decoded. The decoding steps take it and return false when the run has to stop; ending
// then says why, or stays Running when the recording ran out (the source's state tells how).
#pragma once

#include <cstdint>
#include <string>

#include "console.h"
#include "ending.h"
#include "output_files.h"
#include "samples.h"
#include "settings.h"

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
    Ending ending = Ending::Running;
};

// Ends the run because an output file could not be created or written: names the file and why.
bool failOutput(Session& session, const OutputFile& file, const char* action);
