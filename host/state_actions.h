// The window's saved states: File / Save writes the machine's state to a .vzs file, File / Load
// State... reads one back, and File / Quick Save and Quick Load (F5, F7) use a quick slot named
// after the program, $XDG_DATA_HOME/pelmo/states/PROGRAM.vzs. All run between two frames; a
// failure is shown in a message box and leaves the machine and any earlier file as they were.
#pragma once

#include <string>

// The quick slot of the program loaded last (File / Load or the command line), or of "pelmo"
// before any.
std::string quickSlotPath();

// Saves to or loads from a file; false with the reason in error.
bool saveStateTo(const std::string& path, std::string& error);
bool loadStateFrom(const std::string& path, std::string& error);

// The menu commands.
void runSaveStateCommand();
void runLoadStateCommand();
void runQuickSave();
void runQuickLoad();
