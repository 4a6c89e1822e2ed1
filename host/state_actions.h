// The window's saved states: File / Save writes the machine's state to a .vzs file, File / Load
// state... reads one back, and two keys save and load a quick slot named after the program,
// $XDG_DATA_HOME/pelmo/states/PROGRAM.vzs. All run between two frames.
#pragma once

#include <QString>
#include <string>

class QWidget;

// Qt key codes of the quick slot; F9 is the tape's, and the rewind key is rewind.h's.
constexpr int QUICK_SAVE_KEY = 0x01000034; // Qt::Key_F5
constexpr int QUICK_LOAD_KEY = 0x01000036; // Qt::Key_F7

// Returns the chosen path, or an empty string when the user cancelled. saving chooses a file to
// write (suggestion offered); else an existing file to read.
using StateFileChooser = QString (*)(QWidget* owner, bool saving, const QString& suggestion);
QString chooseStateWithDialog(QWidget* owner, bool saving, const QString& suggestion);
void setStateFileChooser(StateFileChooser chooser); // the tests replace the dialog

// The quick slot of the program loaded last (File / Load or the command line), or of "pelmo"
// before any.
std::string quickSlotPath();

// Saves to or loads from a file; a failure leaves the machine and any earlier file as they were
// and puts the reason into error.
bool saveStateTo(const std::string& path, std::string& error);
bool loadStateFrom(const std::string& path, std::string& error);

// The menu commands and the keys: frames stand still while a chooser is open; a failure is shown
// in a message box owned by the main window.
void runSaveStateCommand();
void runLoadStateCommand();
// True when the key is one of the quick slot's (it is then handled).
bool handleStateKey(int key, bool autoRepeat);
