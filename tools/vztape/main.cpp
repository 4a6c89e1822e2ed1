// vztape: finds every VZ record in a cassette recording and writes each good one as a VZ file.
// See docs/vztape.md and vztape(1) for the options and exit statuses.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "batch.h"
#include "command_line.h"
#include "files/whole_file.h"
#include "record_files.h"
#include "record_report.h"
#include "report.h"
#include "tape/reader.h"
#include "tape/record_repair.h"
#include "tape/recording_source.h"
#include "tape/vz_file.h"

namespace {

// A progress bar for long recordings when someone watches stderr.
struct Progress {
    bool shown = false;
    int lastPercent = -1;
};

void showProgress(Progress& progress, uint64_t done, int64_t total) {
    if (!progress.shown || total <= 0) return;
    const int percent = static_cast<int>(std::min<uint64_t>(100, done * 100 / static_cast<uint64_t>(total)));
    if (percent == progress.lastPercent) return;
    progress.lastPercent = percent;
    const int filled = percent / 4;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(25 - filled), ' ').c_str(), percent);
}

void endProgress(const Progress& progress) {
    if (progress.shown) std::fputs("\r                                  \r", stderr);
}

// Standard output must take every line; a failed write ends the run.
bool flushed() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// The files of one recording: made as each record is complete, so that an interrupted run keeps
// every record already read, in the run's folder, made only when the first file is written.
struct Output {
    OutputFolder& folder;
    bool failed = false;
    struct Written {
        double placeSeconds;
        std::string path; // empty when the write failed: it is not tried again
        std::string line; // printed for it while the recording was read
    };
    std::vector<Written> written;
    // The lines of the records written while the recording is read are printed at once when
    // printLines is set (so that an interrupted run keeps them); the rest follow at the end.
    bool printLines = false;
    int linesPrinted = 0;
};

// A record read from the same place as one written (from another view or look) is that one.
constexpr double SAME_RECORD_SECONDS = 0.5;

const Output::Written* writtenAt(const Output& output, double placeSeconds) {
    for (const Output::Written& w : output.written) {
        if (std::fabs(w.placeSeconds - placeSeconds) < SAME_RECORD_SECONDS) return &w;
    }
    return nullptr;
}

// Writes the record as NAME.vz, or with the suffix; the path, or empty when it failed (said on
// stderr, and the run's status says so).
std::string writeRecord(Output& output, const tape::FoundRecord& found, const std::string& suffix) {
    OutputFolder& folder = output.folder;
    const std::lock_guard<std::mutex> hold(folder.lock);
    // Every record tried is kept, written or not, so that none is tried twice.
    output.written.push_back({found.placeSeconds, "", ""});
    if (folder.failed) {
        output.failed = true;
        return {};
    }
    if (!folder.ready) {
        std::error_code failure;
        std::filesystem::create_directories(folder.place.directory, failure);
        if (failure || !std::filesystem::is_directory(folder.place.directory)) {
            std::fprintf(stderr, "vztape: %s: cannot make this folder: %s\n", folder.place.directory.c_str(),
                         failure ? failure.message().c_str() : "not a folder");
            output.failed = folder.failed = true;
            return {};
        }
        folder.ready = true;
    }
    const tape::DecodedRecord& d = found.decoded;
    const std::string path = choosePath(folder.place, safeName(d.record.name) + suffix);
    std::string error;
    const bool written =
        writeWholeFile(path, tape::vzFileFromRecord(d.record), error,
                       folder.place.force ? WholeFilePlace::REPLACING : WholeFilePlace::ONLY_NEW);
    if (!written) {
        std::fprintf(stderr, "vztape: %s: %s\n", path.c_str(), error.c_str());
        output.failed = true;
    }
    if (written) output.written.back().path = path;
    return written ? path : "";
}

// Prints a record's line at once, numbered in the order printed; the line.
std::string printLine(Output& output, const tape::FoundRecord& found, const std::string& path) {
    std::string line = recordLine(++output.linesPrinted, found);
    if (!path.empty()) line += "  -> " + path;
    if (output.printLines) {
        std::printf("%s\n", line.c_str());
        if (!flushed()) output.failed = true;
    }
    return line;
}

// The ok records the reader completed so far, each written once, and their lines.
void writeNewRecords(Output* output, tape::TapeReader& reader) {
    if (!output) return;
    for (const tape::FoundRecord& f : tape::newGoodRecords(reader)) {
        if (writtenAt(*output, f.placeSeconds) || output->failed) continue;
        const std::string path = writeRecord(*output, f, "");
        output->written.back().line = printLine(*output, f, path);
    }
}

// One look at the whole recording: its records in found, what it is, how long in seconds and
// whether it was a stream.
// A status other than ALL_GOOD when it cannot be read; notices only on the first look.
int look(const VztapeOptions& options, tape::ReadPath path, Output* output,
         std::vector<tape::FoundRecord>& found, std::string& description, double& seconds, bool& stream) {
    tape::Recording input;
    std::string notice, error;
    if (!openRecording(options.recording, options.raw, options.rate, input, notice, error)) {
        std::fprintf(stderr, "vztape: %s: %s\n", options.recording.c_str(), error.c_str());
        return UNREADABLE;
    }
    const bool first = path == tape::ReadPath::Edges;
    if (first && !notice.empty())
        std::fprintf(stderr, "vztape: %s: %s\n", options.recording.c_str(), notice.c_str());
    if (first && options.rateGiven && !input.raw)
        std::fprintf(stderr, "vztape: --rate is for raw samples; %s says %.0f Hz\n",
                     options.recording.c_str(), input.sampleRate);

    tape::TapeReader reader = tape::newTapeReader(input.sampleRate, input.channels, path);
    Progress progress;
    progress.shown = options.progress && isatty(STDERR_FILENO) &&
                     input.frames > static_cast<int64_t>(60 * input.sampleRate);
    for (;;) {
        const long got = readInto(input, reader, 65536);
        if (got < 0) {
            endProgress(progress);
            std::fprintf(stderr, "vztape: %s: read error after %.2f s\n", options.recording.c_str(),
                         static_cast<double>(reader.frames) / input.sampleRate);
            closeRecording(input);
            return UNREADABLE;
        }
        if (got == 0) break;
        showProgress(progress, reader.frames, input.frames);
        writeNewRecords(output, reader);
    }
    closeRecording(input);
    endProgress(progress);
    found = tape::finishReading(reader);
    // A failed checksum may be a bit or two the signal left unsure; a reading that needs no
    // repair still wins over a repaired one.
    if (options.repair) {
        for (tape::FoundRecord& f : found)
            tape::repairRecord(f.decoded);
    }
    description = input.description;
    stream = input.stream;
    seconds = static_cast<double>(reader.frames) / input.sampleRate;
    return ALL_GOOD;
}

// Reads one recording, writes its records and, with printLines, prints a line for each; counts
// what it found. The exit status of a run on this recording alone.
int readOne(const VztapeOptions& options, OutputFolder& folder, bool printLines, BatchCounts& counts) {
    Output output{folder, false, {}, printLines, 0};
    Output* const writing = options.list ? nullptr : &output;
    std::vector<tape::FoundRecord> found;
    std::string description;
    double seconds = 0;
    bool stream = false;
    if (const int status =
            look(options, tape::ReadPath::Edges, writing, found, description, seconds, stream)) {
        ++counts.unreadable;
        return status;
    }
    // A stream cannot be read again: it keeps what the edges found.
    if (tape::worthSecondLook(found) && !stream) {
        // The cells' shapes, where the edges found nothing or a damaged record.
        std::vector<tape::FoundRecord> more;
        if (const int status =
                look(options, tape::ReadPath::Shapes, writing, more, description, seconds, stream)) {
            ++counts.unreadable;
            return status;
        }
        found = tape::mergeLooks(std::move(found), std::move(more));
    }
    if (found.empty()) {
        std::fprintf(stderr, "vztape: %s (%s, %.2f s): no record found\n", options.recording.c_str(),
                     description.c_str(), seconds);
        ++counts.empty;
        return NOTHING_FOUND;
    }

    int status = ALL_GOOD;
    std::vector<std::string> lines; // of the records in order, for the report
    for (const tape::FoundRecord& f : found) {
        const tape::DecodedRecord& d = f.decoded;
        const tape::RecordStatus recordStatus = tape::recordStatus(d);
        switch (recordStatus) {
        case tape::RecordStatus::Ok: ++counts.good; break;
        case tape::RecordStatus::Repaired:
            ++counts.repaired;
            status = std::max<int>(status, REPAIRED);
            break;
        case tape::RecordStatus::Suspect: ++counts.suspect; break;
        case tape::RecordStatus::Damaged: ++counts.damaged; break;
        }
        if (recordStatus == tape::RecordStatus::Suspect || recordStatus == tape::RecordStatus::Damaged)
            status = DAMAGED;
        // A record written while the recording was read has its line already.
        if (const Output::Written* early = writtenAt(output, f.placeSeconds)) {
            lines.push_back(early->line);
            continue;
        }
        const bool write = !options.list && (recordStatus != tape::RecordStatus::Damaged ||
                                             (options.keepDamaged && d.reached > tape::RecordPart::Name));
        const std::string suffix =
            recordStatus == tape::RecordStatus::Ok ? "" : std::string("-") + tape::statusName(recordStatus);
        lines.push_back(printLine(output, f, write ? writeRecord(output, f, suffix) : ""));
    }
    if (!options.report.empty()) {
        std::string error;
        if (!writeReport(options.report, {options.recording, options.raw, options.rate}, found, lines,
                         error)) {
            std::fprintf(stderr, "vztape: %s\n", error.c_str());
            output.failed = true;
        }
    }
    if (output.failed) ++counts.writeFailed;
    return output.failed ? WRITE_FAILED : status;
}

OutputFolder& runFolder(const VztapeOptions& options, const std::vector<std::string>& recordings) {
    static OutputFolder folder;
    folder.place.directory = options.directory;
    folder.place.force = options.force;
    for (const std::string& path : recordings) {
        struct stat recording {};
        if (stat(path.c_str(), &recording) == 0)
            folder.place.recordings.insert({recording.st_dev, recording.st_ino});
    }
    return folder;
}

int run(const VztapeOptions& options) {
    OutputFolder& folder = runFolder(options, {options.recording});
    BatchCounts counts;
    const int status = readOne(options, folder, true, counts);
    if (!flushed()) {
        std::fprintf(stderr, "vztape: cannot write the list of records to standard output\n");
        return WRITE_FAILED;
    }
    return status;
}

// Many recordings: a summary line each, in the order given, as soon as it and those before it
// are read, and the counts at the end.
int runBatch(const VztapeOptions& options) {
    std::string error;
    const std::vector<std::string> recordings = batchRecordings(options.recordings, error);
    if (!error.empty()) {
        std::fprintf(stderr, "vztape: %s\n", error.c_str());
        return UNREADABLE;
    }
    if (recordings.empty()) {
        std::fprintf(stderr, "vztape: %s: no sound file in it\n", options.recording.c_str());
        return NOTHING_FOUND;
    }
    OutputFolder& folder = runFolder(options, recordings);
    std::vector<BatchResult> results(recordings.size());
    std::mutex printing;
    std::size_t printed = 0;
    bool outputFailed = false;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < recordings.size();) {
            VztapeOptions one = options;
            one.recording = recordings[i];
            one.progress = false;
            results[i].status = readOne(one, folder, false, results[i].counts);
            const std::lock_guard<std::mutex> hold(printing);
            results[i].done = true;
            for (; printed < results.size() && results[printed].done; ++printed) {
                std::printf("%s\n", summaryLine(recordings[printed], results[printed]).c_str());
                outputFailed |= !flushed();
            }
        }
    };
    const unsigned jobs = static_cast<unsigned>(std::min<std::size_t>(options.jobs, recordings.size()));
    std::vector<std::thread> workers;
    for (unsigned j = 1; j < jobs; ++j)
        workers.emplace_back(work);
    work();
    for (std::thread& t : workers)
        t.join();
    std::printf("%s\n", finalLine(results).c_str());
    if (outputFailed || !flushed()) {
        std::fprintf(stderr, "vztape: cannot write the list of recordings to standard output\n");
        return WRITE_FAILED;
    }
    return batchStatus(results);
}

} // namespace

int main(int argc, char** argv) {
    VztapeOptions options;
    std::string message;
    switch (parseCommandLine(argc, argv, options, message)) {
    case CommandLine::Help: std::fputs(VZTAPE_USAGE, stdout); return flushed() ? ALL_GOOD : WRITE_FAILED;
    case CommandLine::Version:
        std::printf("vztape %s\n", PELMO_VERSION);
        return flushed() ? ALL_GOOD : WRITE_FAILED;
    case CommandLine::Error:
        std::fprintf(stderr, "vztape: %s\nTry 'vztape --help' for more information.\n", message.c_str());
        return USAGE_ERROR;
    case CommandLine::Run: break;
    }
    return options.recordings.size() > 1 || std::filesystem::is_directory(options.recording)
               ? runBatch(options)
               : run(options);
}
