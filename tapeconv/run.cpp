#include "run.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "command_line.h"
#include "help.h"
#include "hint.h"
#include "input_file.h"
#include "record.h"
#include "session.h"
#include "terminal.h"
#include "wav_header.h"

namespace {

constexpr const char* BANNER =
    "DATASIFT.EXE - convert datasette signals of Laser 310 into VZ, BIN or BAS files";

// An output file that would be the recording itself: by name, or by being the same file already.
bool wouldReplaceInput(const std::string& outputName, const std::string& inputName,
                       const std::string& inputPath, int inputFd) {
    return outputName == inputName || outputName == inputPath || isSameFile(outputName, inputFd);
}

// The recording ran out, could not be read, or the run was asked to stop.
void reportSourceStop(Session& session, const std::string& inputName) {
    Console& console = *session.console;
    switch (session.source.state) {
    case SourceState::Reading: // not stopped by the source; cannot happen, reported as the end
    case SourceState::EndOfInput:
        printLine(console, "Reached end of file.");
        session.ending = Ending::EndOfFile;
        break;
    case SourceState::ReadFailed:
        endLineIfNeeded(console);
        printLine(console,
                  "Can't read \"" + inputName + "\": " + std::strerror(session.source.readError) + ".");
        session.ending = Ending::InputFailed;
        break;
    case SourceState::Interrupted:
        if (stopSignal() == 0) { // the console broke; runDatasift says so on stderr
            session.ending = Ending::ConsoleFailed;
            break;
        }
        endLineIfNeeded(console);
        printLine(console, "Interrupted.");
        session.ending = static_cast<Ending>(SIGNAL_EXIT_BASE + stopSignal());
        break;
    }
}

// A run only counts as done when everything decoded has reached the files.
bool flushOutputs(Session& session) {
    for (OutputFile* file : {&session.rawFile, &session.vzFile, &session.programFile}) {
        if (!flushOutput(*file)) return failOutput(session, *file, "write");
    }
    return true;
}

void closeOutputs(Session& session) {
    for (OutputFile* file : {&session.rawFile, &session.vzFile, &session.programFile}) {
        if (!closeOutput(*file) && session.ending != Ending::OutputFailed)
            failOutput(session, *file, "write");
    }
}

// The endings after which decoding with other settings may succeed: no record was found, or its
// leader did not end as it should.
bool deservesHint(const Session& session) {
    return session.ending == Ending::SyncError || session.ending == Ending::ReadError ||
           (session.ending == Ending::EndOfFile && !session.leaderEndFound);
}

// The whole command tail is one of the usual requests for help or the version.
enum class Request { None, Help, Version };

Request requestOf(const std::string& commandTail) {
    if (commandTail == "--help" || commandTail == "-h") return Request::Help;
    if (commandTail == "--version") return Request::Version;
    return Request::None;
}

// Everything from the command line to the closing of the files; the exit status.
int runSteps(const std::vector<std::string>& arguments, Console& console, int (*pollKey)()) {
    std::string commandTail = commandTailOf(arguments);
    Request request = requestOf(commandTail);
    if (request == Request::Version) {
        printLine(console, std::string("datasift ") + DATASIFT_VERSION);
        return 0;
    }
    printLine(console, "");
    printLine(console, BANNER);
    if (request == Request::Help) {
        showHelp(console);
        return 0;
    }

    CommandLine commandLine = parseCommandLine(commandTail);
    if (!commandLine.valueError.empty()) {
        printLine(console, commandLine.valueError);
        return static_cast<int>(Ending::Refused);
    }
    if (commandLine.showHelp) {
        showHelp(console);
        return static_cast<int>(Ending::Help);
    }

    const std::string& inputName = commandLine.fileName;
    printLine(console, "");
    printLine(console, "Opening the file \"" + inputName + "\"..");
    std::string inputPath = findInputFile(inputName);
    if (inputPath.empty()) {
        printLine(console, "Can't find this file.");
        return static_cast<int>(Ending::NotFound);
    }
    int inputFd = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (inputFd < 0) {
        printLine(console, "Can't open \"" + inputName + "\": " + std::strerror(errno) + ".");
        return static_cast<int>(Ending::InputFailed);
    }
    printLine(console, "ok.");
    if (std::optional<std::string> format = unsuitableWavFormatOf(inputFd)) {
        printNote(console, inputName + " is a WAV file of " + *format +
                               " samples, but every byte is read as one 8-bit unsigned mono sample; convert "
                               "it, or try vztape.");
    }

    std::string rawName = outputNameFor(inputName, "RAW");
    std::string vzName = outputNameFor(inputName, "VZ");
    for (const std::string* output : {&rawName, &vzName}) {
        if (wouldReplaceInput(*output, inputName, inputPath, inputFd)) {
            printLine(console, "The output file \"" + *output +
                                   "\" would replace the input file; rename the input file first.");
            close(inputFd);
            return static_cast<int>(Ending::Refused);
        }
    }
    // A console that cannot be written already ends the run here, before any file is made.
    if (console.writeError != 0) {
        close(inputFd);
        return static_cast<int>(Ending::ConsoleFailed);
    }

    auto session = std::make_unique<Session>();
    session->console = &console;
    session->settings = commandLine.settings;
    session->pollKey = pollKey;
    startSampleSource(session->source, inputFd, commandLine.settings);

    if (!createOutput(session->rawFile, rawName)) {
        failOutput(*session, session->rawFile, "create");
    } else if (decodeRecording(*session, inputFd, vzName) && flushOutputs(*session)) {
        printLine(console, "All done before reaching end of file.");
        session->ending = Ending::AllDone;
    } else if (session->ending == Ending::Running) {
        reportSourceStop(*session, inputName);
    }
    closeOutputs(*session);
    close(inputFd);
    if (deservesHint(*session) && console.writeError == 0 && !stopRequested()) {
        std::string hint = hintFor(inputPath, commandLine.settings);
        if (!hint.empty()) printNote(console, hint);
    }
    return static_cast<int>(session->ending);
}

} // namespace

int runDatasift(const std::vector<std::string>& arguments, Console& console, int (*pollKey)()) {
    int status = runSteps(arguments, console, pollKey);
    if (console.writeError == 0 || stopSignal() != 0) return status;
    printNote(console, std::string("can't write to standard output: ") + std::strerror(console.writeError) +
                           "; the output files keep what was written.");
    return static_cast<int>(Ending::ConsoleFailed);
}
