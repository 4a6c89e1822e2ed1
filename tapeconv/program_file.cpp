/*
 * Sends out the VZ header and opens the program file under a name taken from the tape.
 * startProgramFiles has to run after readHeader, which fills in type, name and extension, and
 * before readAddressFields, whose address bytes must follow the header.
 */
#include "program_file.h"

#include <sys/stat.h>

#include "input_file.h"
#include "session.h"

std::string programFileNameFor(const std::string& tapeName, const std::string& extension, int inputFd) {
    std::string base = cleanedTapeName(tapeName);
    std::string name = base + "." + extension;
    // Another file of that name is simply replaced; only the recording itself forces a numbered
    // name.
    if (!isSameFile(name, inputFd)) return name;
    for (int suffix = 1;; ++suffix) {
        name = base + "_" + std::to_string(suffix) + "." + extension;
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0) return name;
    }
}

bool startProgramFiles(Session& session, int inputFd) {
    TapeRecord& record = session.record;
    auto header = vzHeaderStart(record.tapeName, record.fileType);
    if (!appendBytes(session.vzFile, header.data(), header.size()))
        return failOutput(session, session.vzFile, "write");

    std::string name = programFileNameFor(record.tapeName, record.outputExtension, inputFd);
    print(*session.console, "Save to: ");
    printTapeText(*session.console, name);
    printLine(*session.console, "");
    printLine(*session.console, "");
    if (session.writesFiles && !createOutput(session.programFile, name))
        return failOutput(session, session.programFile, "create");
    return true;
}
