// The menus beyond the items of MENU_COMMANDS: each menu's file gives its MENU_COMMANDS items
// their actions and adds its own items after them. Shortcuts sit only on keys the VZ keyboard
// never takes (function keys, Pause), so that typing into the machine is never swallowed.
#pragma once

#include <QString>

class QAction;
class QMenu;
class QMimeData;

void buildFileMenu(QMenu* menu);
void buildEditMenu(QMenu* menu);
void buildMachineMenu(QMenu* menu);
void buildOptionsMenu(QMenu* menu);
void buildDebugMenu(QMenu* menu);
void buildHelpMenu(QMenu* menu);

// A warning box owned by the main window, frames standing still while it is open.
void showWarning(const QString& text);

struct TapePlace;
// The tape's place in the menu bar's corner: "Tape 0:12/3:05 >" while it plays, without the ">"
// while it stands or has played to its end.
QString tapePositionText(const TapePlace& position);

// Every shortcut of the menus with the item it chooses, as an HTML table (Help / Keys).
QString shortcutTable();

// File / Load's effect for a path of the user's (a dropped file, a recent file): loads it, shows
// a failure, and remembers it among the recent files.
bool loadProgramPath(const QString& path);
// Insert tape for a path of the user's.
bool insertTapePath(const QString& path);
// Dropped files: a .vz file is loaded, anything else is inserted as a tape. False when the drop
// holds no local file.
bool openDroppedFiles(const QMimeData& data);
