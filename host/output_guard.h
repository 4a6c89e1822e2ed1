// The checks on the files of the command line made before the machine starts and before any
// file is written: a ROM or font the user named must be readable, no output may be one of the
// inputs or another output, and the screenshot's name must end in a format that can be written.
#pragma once

#include "host/host_options.h"

#include <string>

// False with message naming the file (and both options, for a clash) when a check fails.
bool checkCommandLineFiles(const HostOptions& options, std::string& message);

// The files a run writes only at its end (--state-out, --screenshot, --screen-text) probed before the first
// frame, as the files written all along are by being opened then, so that a mistake in a name costs no run:
// each must be a file that can be opened for writing, which is not truncated, and is removed again when the
// probe made it. False with the exit status of that file's failure and the message.
bool checkEndOutputs(const HostOptions& options, int& exitCode, std::string& message);

// The image format the screenshot's name asks for, by its extension in lower case ("png" without
// one); empty when Qt's image writer has no such format.
std::string screenshotFormat(const std::string& path);
