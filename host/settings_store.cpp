/*
 * Moves the window settings between an INI file and the global windowSettings. openSettings comes
 * first: it resets the values, then creates store, and a null store turns saveSettings into a
 * no-op. applyHardwareSettings afterwards fills the gaps of a hardware choice from the loaded
 * values. The hardware values are optional, so unset stays distinct from a chosen value.
 */
#include "host/settings_store.h"

#include "machine/memory_size.h"

#include <QDir>
#include <QSettings>
#include <algorithm>
#include <memory>

WindowSettings windowSettings;

namespace {

std::unique_ptr<QSettings> store;

// A joystick's source as the settings write it: "none", "keys", "pad" or "pad:N".
QString joystickText(const JoystickSource& source) {
    switch (source.kind) {
    case JoystickSourceKind::None: return QStringLiteral("none");
    case JoystickSourceKind::Keys: return QStringLiteral("keys");
    case JoystickSourceKind::Pad: return QStringLiteral("pad:%1").arg(source.padNumber);
    }
    return {};
}

// Reverse of joystickText: pad:2 gives pad 2, while pad:0, pad:x and the empty text of a missing
// key give nullopt, leaving the stick unset. The 1 beside None and Keys is a filler that
// joystickText does not write.
std::optional<JoystickSource> joystickNamed(const QString& text) {
    if (text == QStringLiteral("none")) return JoystickSource{JoystickSourceKind::None, 1};
    if (text == QStringLiteral("keys")) return JoystickSource{JoystickSourceKind::Keys, 1};
    if (text.startsWith(QStringLiteral("pad:"))) {
        bool number = false;
        const int pad = text.mid(4).toInt(&number);
        if (number && pad >= 1) return JoystickSource{JoystickSourceKind::Pad, pad};
    }
    return std::nullopt;
}

const char* const JOYSTICK_KEYS[2] = {"hardware/joystick1", "hardware/joystick2"};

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
    // Reset before the early return, so a disabled run keeps neither earlier values nor an open
    // store.
    windowSettings = WindowSettings{};
    store.reset();
    const QString path = settingsFilePath();
    if (disabled || path.isEmpty()) return;
    store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    const WindowSettings plain;
    QSettings& s = *store;
    // A stored 12 becomes 8, and text that is no number reads as 0, the scale chosen from the
    // screen.
    windowSettings.scale = std::clamp(s.value("window/scale", plain.scale).toInt(), 0, 8);
    windowSettings.fullScreen = s.value("window/fullScreen", plain.fullScreen).toBool();
    windowSettings.sound = s.value("sound/on", plain.sound).toBool();
    windowSettings.volumePercent = std::clamp(s.value("sound/volume", plain.volumePercent).toInt(), 0, 100);
    windowSettings.recentFiles = s.value("files/recent").toStringList().mid(0, MAX_RECENT_FILES);
    windowSettings.lastFolder = s.value("files/lastFolder").toString();
    // Tested first because toBool on a missing key gives false, which would look like a choice.
    if (s.contains("hardware/extendedGraphics"))
        windowSettings.extendedGraphics = s.value("hardware/extendedGraphics").toBool();
    windowSettings.memory = memorySizeNamed(s.value("hardware/memory").toString().toStdString());
    for (int stick = 0; stick < 2; ++stick)
        windowSettings.joysticks[stick] = joystickNamed(s.value(JOYSTICK_KEYS[stick]).toString());
}

void applyHardwareSettings(HardwareChoice& choice) {
    // A named profile settles the hardware as a whole, so no stored value is mixed into it.
    if (!choice.profile.empty()) return;
    if (!choice.extendedGraphics && windowSettings.extendedGraphics)
        choice.machine.extendedGraphics = *windowSettings.extendedGraphics;
    if (!choice.memory && windowSettings.memory) choice.machine.memory = *windowSettings.memory;
    for (int stick = 0; stick < 2; ++stick) {
        if (!choice.joystickGiven[stick] && windowSettings.joysticks[stick])
            choice.joysticks[stick] = *windowSettings.joysticks[stick];
    }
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
    // An unset value is skipped, not removed, so a key already in the file stays as it was.
    if (windowSettings.extendedGraphics)
        s.setValue("hardware/extendedGraphics", *windowSettings.extendedGraphics);
    if (windowSettings.memory)
        s.setValue("hardware/memory", QString::fromLatin1(memorySizeInfo(*windowSettings.memory).name));
    for (int stick = 0; stick < 2; ++stick) {
        if (windowSettings.joysticks[stick])
            s.setValue(JOYSTICK_KEYS[stick], joystickText(*windowSettings.joysticks[stick]));
    }
    // Writes to disk now instead of waiting for Qt's event loop or the store's destruction.
    s.sync();
}

void rememberRecentFile(const QString& path) {
    QStringList& recent = windowSettings.recentFiles;
    // Removing first moves a reopened file to the front instead of listing it twice. A new file on
    // top of ten makes eleven, and the oldest drops off.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > MAX_RECENT_FILES)
        recent.removeLast();
    saveSettings();
}
