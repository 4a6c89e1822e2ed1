// How a run ends. The value is the process exit status; docs/datasift.md lists them.
#pragma once

enum class Ending : int {
    AllDone = 0,        // "All done before reaching end of file."
    Help = 1,           // help text shown (no file name, or "?" in the command line)
    Refused = 2,        // an option value too large for its setting, or an input that an output would replace
    NotFound = 3,       // "Can't find this file."
    EndOfFile = 4,      // "Reached end of file."
    SyncError = 5,      // "Sync error at ... - no 1-bit"
    CantResync = 6,     // "Can't resync"
    ReadError = 7,      // "Read error $.." after the leader
    ChecksumError = 8,  // "Checksum error: $..."
    Break = 9,          // Esc pressed while the data was read
    OutputFailed = 10,  // an output file could not be created or written
    InputFailed = 11,   // the recording could not be opened or read
    ConsoleFailed = 12, // the console text could not be written to stdout
    Running = -1,       // not ended yet
};

// A run stopped by a signal exits with 128 + the signal number (130 for Ctrl-C, 143 for SIGTERM).
constexpr int SIGNAL_EXIT_BASE = 128;
