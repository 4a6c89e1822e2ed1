/*
 * Turns the names given to a run into a flat list of recordings, and the results of reading them
 * into text and one exit status. The list is made first, since its order is the order of the
 * results and of the printed lines. A summary line needs only its own recording's finished result,
 * while the closing line and the status need all of them. The functions keep no state between
 * calls and print nothing themselves; the caller does the output.
 */
#include "batch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The extension is compared in lower case, so TAPE.WAV counts. The contents are not looked at, and
// a file named just ".wav" has no extension and is left out.
bool soundFile(const fs::path& path) {
    std::string extension = path.extension().string();
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char beyond ASCII can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const known[] = {".wav", ".wave", ".flac", ".ogg", ".oga",  ".aif", ".aiff", ".aifc",
                                        ".au",  ".snd",  ".caf",  ".w64", ".rf64", ".raw", ".pcm"};
    return std::find(std::begin(known), std::end(known), extension) != std::end(known);
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "2 ok, 1 repaired, 1 damaged", leaving out what is none.
std::string recordCounts(const BatchCounts& c) {
    std::string text;
    const auto add = [&](int n, const char* what) {
        if (n > 0) text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(c.good, "ok");
    add(c.repaired, "repaired");
    add(c.suspect, "suspect");
    add(c.damaged, "damaged");
    return text;
}

// The status numbers are not in order of gravity: UNREADABLE is 2 and DAMAGED is 4, yet an unread
// recording ranks higher. This maps them to ranks that can be compared.
int severity(int status) {
    switch (status) {
    case WRITE_FAILED: return 5;
    case UNREADABLE: return 4;
    case DAMAGED: return 3;
    case NOTHING_FOUND: return 2;
    case REPAIRED: return 1;
    default: return 0;
    }
}

} // namespace

// The order of the names is kept and duplicates stay, so a file named both alone and through its
// folder is listed twice. A folder without sound files adds nothing and is no error. error is set
// only on failure, so it must be empty on entry.
std::vector<std::string> batchRecordings(const std::vector<std::string>& named, std::string& error) {
    std::vector<std::string> recordings;
    for (const std::string& name : named) {
        std::error_code failure;
        if (!fs::is_directory(name, failure)) {
            recordings.push_back(name); // read, or reported unreadable, like any recording
            continue;
        }
        std::vector<std::string> inside;
        for (fs::directory_iterator it(name, failure), end; !failure && it != end; it.increment(failure)) {
            if (it->is_regular_file(failure) && soundFile(it->path())) inside.push_back(it->path().string());
        }
        // One folder that cannot be read through gives up the whole list, including what was
        // gathered before it.
        if (failure) {
            error = name + ": " + failure.message();
            return {};
        }
        // Directory iteration has no fixed order. The sort compares characters, so tape10.wav
        // comes before tape2.wav.
        std::sort(inside.begin(), inside.end());
        recordings.insert(recordings.end(), inside.begin(), inside.end());
    }
    return recordings;
}

std::string summaryLine(const std::string& recording, const BatchResult& r) {
    const BatchCounts& c = r.counts;
    // Past these two returns there is at least one record, so recordCounts has something to say
    // after the colon.
    if (c.unreadable) return recording + ": cannot be read";
    if (c.empty) return recording + ": no record found";
    std::string line = recording + ": " +
                       plural(c.good + c.repaired + c.suspect + c.damaged, "record", "records") + ": " +
                       recordCounts(c);
    if (c.writeFailed) line += "; a file could not be written";
    return line;
}

std::string finalLine(const std::vector<BatchResult>& results) {
    BatchCounts all;
    for (const BatchResult& r : results) {
        all.good += r.counts.good;
        all.repaired += r.counts.repaired;
        all.suspect += r.counts.suspect;
        all.damaged += r.counts.damaged;
        all.empty += r.counts.empty;
        all.unreadable += r.counts.unreadable;
        all.writeFailed += r.counts.writeFailed;
    }
    const int records = all.good + all.repaired + all.suspect + all.damaged;
    std::string line = plural(static_cast<int>(results.size()), "recording", "recordings") + ": " +
                       plural(records, "record", "records");
    // Without records the colon is left out, as in "2 recordings: 0 records; 2 without a record".
    if (records > 0) line += ": " + recordCounts(all);
    if (all.empty) line += "; " + std::to_string(all.empty) + " without a record";
    if (all.unreadable) line += "; " + std::to_string(all.unreadable) + " unreadable";
    if (all.writeFailed) line += "; " + std::to_string(all.writeFailed) + " with a file not written";
    return line;
}

// Results of 4 (DAMAGED) and 2 (UNREADABLE) give 2, where taking the largest number would give 4.
// No results at all give ALL_GOOD.
int batchStatus(const std::vector<BatchResult>& results) {
    int status = ALL_GOOD;
    for (const BatchResult& r : results) {
        if (severity(r.status) > severity(status)) status = r.status;
    }
    return status;
}
