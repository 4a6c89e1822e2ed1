// The checks on the files of the command line made before the machine starts and before any
// file is written: a ROM or font the user named must be readable, no output may be one of the
// inputs or another output, and the screenshot's name must end in a format that can be written.
#pragma once

#include "host/host_options.h"

#include <string>

// False with message naming the file (and both options, for a clash) when a check fails.
bool checkCommandLineFiles(const HostOptions& options, std::string& message);

// The image format the screenshot's name asks for, by its extension in lower case ("png" without
// one); empty when Qt's image writer has no such format.
std::string screenshotFormat(const std::string& path);
