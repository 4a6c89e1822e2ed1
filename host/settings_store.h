// The window's lasting settings: an INI file at $XDG_CONFIG_HOME/pelmo/pelmo.conf (default
// ~/.config/pelmo/pelmo.conf), written when the user changes something in the menus and read at
// the next start. A value given on the command line wins for its run and is never written back.
// Without the file, or with --no-settings, every value is the plain program's.
#pragma once

#include "session/hardware_choice.h"

#include <QString>
#include <QStringList>
#include <optional>

struct WindowSettings {
    int scale = 0; // 0: chosen from the screen
    bool fullScreen = false;
    bool sound = false;
    int volumePercent = 100;
    QStringList recentFiles; // newest first, at most MAX_RECENT_FILES
    QString lastFolder;      // where the last file dialog was left
    // The hardware chosen in the menus; unset: the plain machine's, or the command line's.
    std::optional<bool> extendedGraphics;
    std::optional<MemorySize> memory;
    std::optional<JoystickSource> joysticks[2];
};

constexpr int MAX_RECENT_FILES = 10;

// The file's path from the environment; empty when neither XDG_CONFIG_HOME nor HOME is set.
QString settingsFilePath();

// Reads the file unless disabled (--no-settings); from then on saveSettings writes to it.
void openSettings(bool disabled);
// The settings as read and their file, in the desktop's record.
struct SettingsFile {
    WindowSettings window;
    bool open = false;
    std::string path; // the file, in the local encoding
};
// Writes windowSettings, unless the settings are disabled.
void saveSettings();

// The hardware of the settings where the command line (its options or its --machine profile)
// leaves it open.
void applyHardwareSettings(HardwareChoice& choice);

// Puts a file at the front of the recent files and saves.
void rememberRecentFile(const QString& path);
