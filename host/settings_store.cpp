#include "host/settings_store.h"

#include <QDir>
#include <QSettings>
#include <algorithm>
#include <memory>

WindowSettings windowSettings;

namespace {

std::unique_ptr<QSettings> store;

} // namespace

QString settingsFilePath() {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory convention ignores a relative folder.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) return {};
        folder = home + QStringLiteral("/.config");
    }
    return folder + QStringLiteral("/pelmo/pelmo.conf");
}

void openSettings(bool disabled) {
    windowSettings = WindowSettings{};
    store.reset();
    const QString path = settingsFilePath();
    if (disabled || path.isEmpty()) return;
    store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    const WindowSettings plain;
    QSettings& s = *store;
    windowSettings.scale = std::clamp(s.value("window/scale", plain.scale).toInt(), 0, 8);
    windowSettings.fullScreen = s.value("window/fullScreen", plain.fullScreen).toBool();
    windowSettings.sound = s.value("sound/on", plain.sound).toBool();
    windowSettings.volumePercent = std::clamp(s.value("sound/volume", plain.volumePercent).toInt(), 0, 100);
    windowSettings.recentFiles = s.value("files/recent").toStringList().mid(0, MAX_RECENT_FILES);
    windowSettings.lastFolder = s.value("files/lastFolder").toString();
}

void saveSettings() {
    if (store == nullptr) return;
    QSettings& s = *store;
    s.setValue("window/scale", windowSettings.scale);
    s.setValue("window/fullScreen", windowSettings.fullScreen);
    s.setValue("sound/on", windowSettings.sound);
    s.setValue("sound/volume", windowSettings.volumePercent);
    if (windowSettings.recentFiles.isEmpty()) {
        s.remove("files/recent");
    } else {
        s.setValue("files/recent", windowSettings.recentFiles);
    }
    s.setValue("files/lastFolder", windowSettings.lastFolder);
    s.sync();
}

void rememberRecentFile(const QString& path) {
    QStringList& recent = windowSettings.recentFiles;
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > MAX_RECENT_FILES)
        recent.removeLast();
    saveSettings();
}
