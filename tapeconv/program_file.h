// The VZ header and the program file, written once the record's type and name are known.
#pragma once

#include <string>

struct Session;

// The program file's name for the record: the cleaned tape name and the extension. When a file of
// that name is the recording itself (a recording saved as HELLO.BIN holding a machine-code
// record named HELLO), the first free name NAME_1.EXT, NAME_2.EXT, ... is taken instead, so the
// recording is not destroyed while it is read.
std::string programFileNameFor(const std::string& tapeName, const std::string& extension, int inputFd);

// Writes the VZ header, announces the program file with the "Save to: " line and creates it.
bool startProgramFiles(Session& session, int inputFd);
