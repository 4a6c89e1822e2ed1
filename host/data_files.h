// Where Pelmo looks for the VZ system ROM and character generator when no --rom or --font names
// them: the working directory first, as the plain desktop program does, then the user's and the
// system's data folders of the XDG base directory convention, so that a ROM put in
// ~/.local/share/pelmo is found wherever Pelmo is started from (the desktop entry starts it in
// the home folder).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The places to try for a data file, in order: NAME itself (the working directory),
// $XDG_DATA_HOME/pelmo/NAME (default $HOME/.local/share/pelmo/NAME), then DIR/pelmo/NAME for each
// DIR of $XDG_DATA_DIRS (default /usr/local/share:/usr/share). Relative or empty folders in the
// variables are skipped, as the convention asks.
std::vector<std::string> dataFileCandidates(const std::string& name, const EnvironmentLookup& environment);

// The user's own data folder: $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is an
// absolute path.
std::string userDataFolder(const EnvironmentLookup& environment);

// The first candidate that exists, or NAME itself when none does, so that the message about a
// missing file names the file as the plain program would.
std::string findDataFile(const std::string& name, const EnvironmentLookup& environment);

// The process environment (std::getenv).
const char* processEnvironment(const char* variable);
