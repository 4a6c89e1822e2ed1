#include "run.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "command_line.h"
#include "help.h"
#include "input_file.h"
#include "program_file.h"
#include "record.h"
#include "session.h"
#include "synchronise.h"
#include "terminal.h"

namespace {

constexpr const char* BANNER = "DATASIFT.EXE - convert datasette signals of Laser 310 into VZ, BIN or BAS files";

// An output file that would be the recording itself: by name, or by being the same file already.
bool wouldReplaceInput(const std::string& outputName, const std::string& inputName, const std::string& inputPath, int inputFd) {
    return outputName == inputName || outputName == inputPath || isSameFile(outputName, inputFd);
}

// The record steps after the raw file exists, in their fixed order.
bool decodeRecording(Session& session, int inputFd, const std::string& vzName) {
    if (!synchronise(session) || !findLeaderEnd(session)) return false;
    if (!createOutput(session.vzFile, vzName)) return failOutput(session, session.vzFile, "create");
    printLine(*session.console, "");
    return readHeader(session) && startProgramFiles(session, inputFd) && readAddressFields(session) && readData(session) &&
           checkChecksum(session) && readTrailer(session);
}

// The recording ran out, could not be read, or a signal asked the run to stop.
void reportSourceStop(Session& session, const std::string& inputName) {
    Console& console = *session.console;
    switch (session.source.state) {
    case SourceState::Reading:  // not stopped by the source; cannot happen, reported as the end
    case SourceState::EndOfInput:
        printLine(console, "Reached end of file.");
        session.ending = Ending::EndOfFile;
        break;
    case SourceState::ReadFailed:
        endLineIfNeeded(console);
        printLine(console, "Can't read \"" + inputName + "\": " + std::strerror(session.source.readError) + ".");
        session.ending = Ending::InputFailed;
        break;
    case SourceState::Interrupted:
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
        if (!closeOutput(*file) && session.ending != Ending::OutputFailed) failOutput(session, *file, "write");
    }
}

}  // namespace

int runDatasift(const std::vector<std::string>& arguments, Console& console, int (*pollKey)()) {
    printLine(console, "");
    printLine(console, BANNER);

    CommandLine commandLine = parseCommandLine(commandTailOf(arguments));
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

    std::string rawName = outputNameFor(inputName, "RAW");
    std::string vzName = outputNameFor(inputName, "VZ");
    for (const std::string* output : {&rawName, &vzName}) {
        if (wouldReplaceInput(*output, inputName, inputPath, inputFd)) {
            printLine(console, "The output file \"" + *output + "\" would replace the input file; rename the input file first.");
            close(inputFd);
            return static_cast<int>(Ending::Refused);
        }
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
    return static_cast<int>(session->ending);
}
