// Many recordings in one run: which files a folder gives, the summary line of each recording,
// the counts at the end and the run's exit status.
#pragma once

#include <string>
#include <vector>

// vztape's exit statuses; a run on many recordings takes the gravest of theirs.
enum Status {
    ALL_GOOD = 0,
    REPAIRED = 1, // every record ok or repaired, at least one repaired
    USAGE_ERROR = 1,
    UNREADABLE = 2,
    NOTHING_FOUND = 3,
    DAMAGED = 4,
    WRITE_FAILED = 5
};

struct BatchCounts {
    int good = 0, repaired = 0, suspect = 0, damaged = 0; // records
    int empty = 0, unreadable = 0;                        // recordings without a record, or unread
    int writeFailed = 0;                                  // recordings with a file that could not be written
};

struct BatchResult {
    int status = ALL_GOOD;
    BatchCounts counts;
    bool done = false;
};

// The recordings named: files as they are, and of each folder its sound files (by their
// extension, as .wav, .flac or .raw; not its subfolders), in name order. error says what is
// wrong with one that is neither.
std::vector<std::string> batchRecordings(const std::vector<std::string>& named, std::string& error);

// "tape.wav: 3 records: 2 ok, 1 damaged", "tape.wav: no record found", ...
std::string summaryLine(const std::string& recording, const BatchResult& result);
// "4 recordings: 9 records: 8 ok, 1 damaged; 1 without a record"
std::string finalLine(const std::vector<BatchResult>& results);
// The gravest status: a file not written, then a recording not read, a damaged or suspect record,
// a recording without records, a repaired record.
int batchStatus(const std::vector<BatchResult>& results);
