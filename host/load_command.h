// File / Load: choose a VZ program file and load it between two frames.
#pragma once

#include <QString>
#include <string>

class QWidget;

// Returns the chosen path, or an empty string when the user cancelled.
using ProgramFileChooser = QString (*)(QWidget* owner, const QString& previousChoice);

// The open dialog: "Open VZ File", filters "VZ Files" and "All Files", existing files only.
QString chooseWithOpenDialog(QWidget* owner, const QString& previousChoice);

// The chooser Load uses; chooseWithOpenDialog unless replaced (the tests replace it).
void setProgramFileChooser(ProgramFileChooser chooser);

enum class LoadResult { Cancelled, Loaded, Failed };

// Loads a program file of the user's (chosen, dropped, recent) as File / Load does: remembered as
// the file chosen last, noted and recorded, and named in the window's title. A failed load changes
// nothing in the machine and puts the reason into error.
bool loadProgramNamed(const QString& path, std::string& error);

// Asks the chooser for a file and loads it. A cancelled choice changes nothing; a failed load
// changes nothing either and puts the reason into error.
LoadResult loadProgramFile(QWidget* owner, std::string& error);

// The menu command: frames stand still while the chooser is open; a failed load is shown in a
// message box owned by the main window.
void runLoadCommand();
