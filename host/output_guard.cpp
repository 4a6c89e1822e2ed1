/*
 * Probes the files of a command line without changing the contents of one that exists. One check
 * opens the inputs the user named, tests the screenshot's extension and then compares input names
 * with output names. The other tries the outputs that are written at the end of a run and picks
 * the exit status that goes with a failure. Both stop at the first problem and hand back a single
 * message through a reference, so later problems stay unreported until the first is gone.
 */
#include "host/output_guard.h"

#include "files/same_file.h"
#include "host/data_files.h"

#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user named this file, so a fallback would hide the mistake.
// Opened without waiting, since a FIFO would wait for a writer.
bool namedFileReadable(const char* option, const std::string& path, std::string& message) {
    // O_NONBLOCK lets a FIFO be opened at once, so the mode test below gets to refuse it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    const char* problem = nullptr;
    if (fd < 0 || fstat(fd, &status) != 0) {
        // Covers a failed open as well as a failed fstat. The text is taken before close, which
        // could change errno.
        problem = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        // A directory can be opened for reading, so a successful open alone does not prove that
        // there is a file to read.
        problem = S_ISDIR(status.st_mode) ? "is a directory" : "not a regular file";
    }
    if (fd >= 0) close(fd);
    if (problem == nullptr) return true;
    message = std::string(option) + " " + path + ": " + problem;
    return false;
}

// A FIFO or a device is left to the write itself: opening one would wait for a reader or touch it.
bool canBeMade(const std::string& path, std::string& message) {
    struct stat status {};
    // Taken before the open, because afterwards O_CREAT has made the file and the two cases look
    // alike. When stat fails for some reason other than absence, the open below gives the reason.
    const bool existed = stat(path.c_str(), &status) == 0;
    if (existed && S_ISDIR(status.st_mode)) {
        message = path + ": is a directory";
        return false;
    }
    if (existed && !S_ISREG(status.st_mode)) return true;
    // There is no O_TRUNC here, so an existing file keeps its bytes if the run later fails or is
    // stopped.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        message = path + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    if (!existed) unlink(path.c_str());
    return true;
}

} // namespace

bool checkEndOutputs(const HostOptions& options, int& exitCode, std::string& message) {
    struct EndOutput {
        const std::string& path;
        int exitCode;
    };
    for (const EndOutput& output : {EndOutput{options.stateOutPath, EXIT_STATE_FAILED},
                                    EndOutput{options.screenshotPath, EXIT_SCREENSHOT_FAILED},
                                    EndOutput{options.screenTextPath, EXIT_SCREENSHOT_FAILED}}) {
        // An empty path means there is nothing to write for that option. exitCode and message are
        // left alone unless a probe fails.
        if (output.path.empty() || canBeMade(output.path, message)) continue;
        exitCode = output.exitCode;
        return false;
    }
    return true;
}

std::string screenshotFormat(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "shots.v2/frame" the dot is at 5 and the
    // slash at 8, so the name has no extension and gets "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "png";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Both spellings end up as one name: "a.JPEG" becomes "jpeg" and then "jpg", which is what
    // gets looked up and returned.
    if (extension == "jpeg") extension = "jpg";
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        if (format.toStdString() == extension) return extension;
    }
    return {};
}

bool checkCommandLineFiles(const HostOptions& options, std::string& message) {
    if (options.romNamed && !namedFileReadable("--rom", options.romPath, message)) return false;
    if (options.fontNamed && !namedFileReadable("--font", options.fontPath, message)) return false;
    if (!options.screenshotPath.empty() && screenshotFormat(options.screenshotPath).empty()) {
        message = "--screenshot " + options.screenshotPath +
                  ": no image format for that extension; .png, .jpg, .bmp and the like are written";
        return false;
    }
    // A name the user gave is used as it stands, while a default one goes through findDataFile
    // first, so that the clash check compares the path found and not the bare default.
    const std::string romPath =
        options.romNamed ? options.romPath : findDataFile(options.romPath, processEnvironment);
    const std::string fontPath =
        options.fontNamed ? options.fontPath : findDataFile(options.fontPath, processEnvironment);
    // --state-in is read whole before the run, so a run may write its state back over it.
    message = outputClash({{"the program file", options.programFile},
                           {"--rom", romPath},
                           {"--font", fontPath},
                           {"--tape", options.tapePath},
                           {"--joy-script", options.hardware.joyScriptPath},
                           {"--symbols", options.debug.symbolsLoadedFrom},
                           {"--replay", options.replayPath}},
                          {{"--screenshot", options.screenshotPath},
                           {"--screen-text", options.screenTextPath},
                           {"--sound-out", options.soundOutPath},
                           {"--record", options.recordPath},
                           {"--printer", options.printerPath},
                           {"--trace", options.debug.tracePath},
                           {"--state-out", options.stateOutPath},
                           {"--record-input", options.recordInputPath}});
    // outputClash has replaced the message, and an empty one means that no two names clash.
    return message.empty();
}
