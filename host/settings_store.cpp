/*
 * Loads the window's settings from an INI file, lends them to the hardware choice and writes them
 * back. openSettings must run first: it resets the record in desktop.settings, finds the path and
 * sets the open flag without which saveSettings does nothing. Reading goes through a small reader
 * that checks each value and drops a bad one with a notice, so one wrong line does not cost the
 * others. Hardware values stay optional throughout, which keeps "not chosen" apart from a choice
 * that equals the default.
 */
#include "host/settings_store.h"

#include "host/desktop_host.h"

#include "host/host_options.h"
#include "host/notices.h"
#include "host/settings_store_text.h"
#include "machine/memory_size.h"
#include "machine/regular_file.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// No settings file of ours comes near this; a larger one is not read.
constexpr std::size_t SETTINGS_FILE_LIMIT = 1 << 20;

// A joystick's source as the settings write it: "none", "keys", "pad" or "pad:N".
QString joystickText(const JoystickSource& source) {
    switch (source.kind) {
    case JoystickSourceKind::None: return QStringLiteral("none");
    case JoystickSourceKind::Keys: return QStringLiteral("keys");
    case JoystickSourceKind::Pad: return QStringLiteral("pad:%1").arg(source.padNumber);
    }
    return {};
}

// Both arrays are indexed by the stick number, 0 or 1, and must stay in the same order.
const char* const JOYSTICK_KEYS[2] = {"hardware/joystick1", "hardware/joystick2"};
const char* const JOYSTICK_OPTIONS[2] = {"--joystick1", "--joystick2"};

// The values of the file's keys, each checked as the command line checks its own: a value out of
// range is left out with one line naming its key, and the plain program's value stays.
class SettingsReader {
  public:
    // If the parser gives a key more than once, the last value replaces the earlier ones.
    explicit SettingsReader(const std::string& text) {
        for (auto& [key, value] : parseSettingsText(text))
            values_[key] = std::move(value);
    }

    // The key's items, or nothing (with a warning when it is there but not plain text).
    std::optional<std::vector<std::string>> items(const char* key) {
        const auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        std::vector<std::string> items;
        if (!settingsItems(found->second, items)) {
            warn(key, "is not a plain value");
            return std::nullopt;
        }
        return items;
    }
    std::optional<std::string> text(const char* key) {
        const auto got = items(key);
        if (!got) return std::nullopt;
        // An empty list is refused here too, so front below has an item to return.
        if (got->size() != 1) {
            warn(key, "is a list, not one value");
            return std::nullopt;
        }
        return got->front();
    }
    std::optional<bool> flag(const char* key) {
        const auto got = text(key);
        if (!got) return std::nullopt;
        if (*got == "true" || *got == "false") return *got == "true";
        warn(key, "is neither true nor false");
        return std::nullopt;
    }
    std::optional<int> number(const char* key, int lowest, int highest) {
        const auto got = text(key);
        if (!got) return std::nullopt;
        int value = 0;
        // The whole text must be used up: for "80%" the conversion stops at the percent sign and
        // the value is refused. A number too large for int comes back as an error and is refused
        // as well.
        const auto [end, error] = std::from_chars(got->data(), got->data() + got->size(), value);
        if (error == std::errc() && end == got->data() + got->size() && !got->empty() && value >= lowest &&
            value <= highest)
            return value;
        warn(key, "is not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        return std::nullopt;
    }
    // A value the command line's option takes, checked by that option, whose message names it.
    bool option(const char* key, const char* name, const std::string& value, HardwareChoice& choice) {
        std::string message;
        if (applyHardwareOption(name, value, choice, message)) return true;
        // Cuts the message after its first ": ", so that the notice names the settings key where
        // the message named the option.
        report(key, message.substr(message.find(": ") + 2));
        return false;
    }
    void warn(const char* key, const std::string& why) {
        // The key must be present, since the result of find is used unchecked; callers warn only
        // about a key they have just looked up. The value shown is the file's raw text, cut after
        // 60 characters.
        const std::string& value = values_.find(key)->second;
        report(key, "'" + (value.size() > 60 ? value.substr(0, 60) + "..." : value) + "' " + why);
    }

  private:
    static void report(const char* key, const std::string& why) {
        showNotice(desktop.settings.path + ": " + key + ": " + why + "; ignored");
    }

    std::map<std::string, std::string> values_;
};

void readSettingsFile() {
    std::string text, error;
    std::error_code missing;
    // No file is the ordinary state before the first save, so it passes without a notice.
    if (!std::filesystem::exists(desktop.settings.path, missing)) return;
    if (!readRegularFile(desktop.settings.path, SETTINGS_FILE_LIMIT, text, error)) {
        showNotice(error + "; the settings are the plain program's");
        return;
    }
    // Text over the limit is refused as a whole, since parsing a part of it could take a value
    // that was cut short.
    if (text.size() > SETTINGS_FILE_LIMIT) {
        showNotice(desktop.settings.path + ": more than " + std::to_string(SETTINGS_FILE_LIMIT) +
                   " bytes, too large for a settings file; not read");
        return;
    }
    SettingsReader r(text);
    WindowSettings& w = desktop.settings.window;
    // Each value_or falls back on the value already in the record, which openSettings has just
    // reset to the defaults.
    w.scale = r.number("window/scale", 0, MAX_SCALE).value_or(w.scale);
    w.fullScreen = r.flag("window/fullScreen").value_or(w.fullScreen);
    w.sound = r.flag("sound/on").value_or(w.sound);
    w.volumePercent = r.number("sound/volume", 0, 100).value_or(w.volumePercent);
    // Keeps the file's order, newest first. Duplicates and entries past the tenth are dropped
    // without a notice, while an empty name gets one.
    if (const auto recent = r.items("files/recent")) {
        for (const std::string& file : *recent) {
            const QString path = QString::fromStdString(file);
            if (file.empty())
                r.warn("files/recent", "names an empty file");
            else if (!w.recentFiles.contains(path) && w.recentFiles.size() < MAX_RECENT_FILES)
                w.recentFiles.append(path);
        }
    }
    w.lastFolder = QString::fromStdString(r.text("files/lastFolder").value_or(std::string()));
    // Assigned without a fallback: a missing or bad value leaves it unset, so the command line or
    // the plain machine decides.
    w.extendedGraphics = r.flag("hardware/extendedGraphics");
    // A scratch choice for the option checks. Only the field just accepted is copied out of it, so
    // a refused value does not reach the settings.
    HardwareChoice checked;
    if (const auto memory = r.text("hardware/memory");
        memory && r.option("hardware/memory", "--memory", *memory, checked))
        w.memory = checked.memory;
    for (int stick = 0; stick < 2; ++stick) {
        const auto source = r.text(JOYSTICK_KEYS[stick]);
        if (!source) continue;
        // "none" is handled here and does not go through the option's check. It is stored as a
        // choice, unlike a missing key, which leaves the stick unset.
        if (*source == "none")
            w.joysticks[stick] = JoystickSource{JoystickSourceKind::None, 1};
        else if (r.option(JOYSTICK_KEYS[stick], JOYSTICK_OPTIONS[stick], *source, checked))
            w.joysticks[stick] = checked.joystickGiven[stick];
    }
}

std::string flagText(bool on) {
    return on ? "true" : "false";
}

} // namespace

QString settingsFilePath() {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory convention ignores a relative folder.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        const QString home = qEnvironmentVariable("HOME");
        // The empty path makes openSettings leave the settings closed, so nothing is read or
        // saved.
        if (home.isEmpty()) return {};
        folder = home + QStringLiteral("/.config");
    }
    return folder + QStringLiteral("/pelmo/pelmo.conf");
}

void openSettings(bool disabled) {
    desktop.settings.window = WindowSettings{};
    desktop.settings.open = false;
    const QString path = settingsFilePath();
    if (disabled || path.isEmpty()) return;
    // Set before reading and whatever the reading brings, so that the first change in the menus
    // can create a file that was not there.
    desktop.settings.open = true;
    desktop.settings.path = QFile::encodeName(path).toStdString();
    readSettingsFile();
}

void applyHardwareSettings(HardwareChoice& choice) {
    // A profile settles the hardware as a whole, so no stored value is mixed into it.
    if (!choice.profile.empty()) return;
    // The outer optional tells whether the command line gave a value. The stored one goes into
    // choice.machine and leaves that optional unset, so the setting does not pass for an option
    // given.
    if (!choice.extendedGraphics && desktop.settings.window.extendedGraphics)
        choice.machine.extendedGraphics = *desktop.settings.window.extendedGraphics;
    if (!choice.memory && desktop.settings.window.memory)
        choice.machine.memory = *desktop.settings.window.memory;
    for (int stick = 0; stick < 2; ++stick) {
        if (!choice.joystickGiven[stick] && desktop.settings.window.joysticks[stick])
            choice.joysticks[stick] = *desktop.settings.window.joysticks[stick];
    }
}

void saveSettings() {
    if (!desktop.settings.open) return;
    const WindowSettings& w = desktop.settings.window;
    auto one = [](const std::string& text) { return settingsValueText({text}); };
    SettingsSection window{"window",
                           {{"scale", std::to_string(w.scale)}, {"fullScreen", flagText(w.fullScreen)}}};
    SettingsSection sound{"sound", {{"on", flagText(w.sound)}, {"volume", std::to_string(w.volumePercent)}}};
    SettingsSection files{"files", {}};
    if (!w.recentFiles.isEmpty()) {
        std::vector<std::string> recent;
        for (const QString& file : w.recentFiles)
            recent.push_back(file.toStdString());
        files.values.emplace_back("recent", settingsValueText(recent));
    }
    files.values.emplace_back("lastFolder", one(w.lastFolder.toStdString()));
    SettingsSection hardware{"hardware", {}};
    // Unset hardware values are left out of the file, so that they are read back as unset at the
    // next start.
    if (w.extendedGraphics) hardware.values.emplace_back("extendedGraphics", flagText(*w.extendedGraphics));
    if (w.memory) hardware.values.emplace_back("memory", memorySizeInfo(*w.memory).name);
    for (int stick = 0; stick < 2; ++stick) {
        if (w.joysticks[stick])
            hardware.values.emplace_back(std::string(JOYSTICK_KEYS[stick]).substr(9),
                                         joystickText(*w.joysticks[stick]).toStdString());
    }
    const std::string text = settingsFileText({files, hardware, sound, window});
    std::error_code folderError;
    // A failure here is not reported by itself; if the folder is missing, the write below fails
    // and gives the notice.
    std::filesystem::create_directories(std::filesystem::path(desktop.settings.path).parent_path(),
                                        folderError);
    if (std::string error; !writeWholeFile(desktop.settings.path, text.data(), text.size(), error))
        showNotice(error + "; the settings are not kept");
}

void rememberRecentFile(const QString& path) {
    QStringList& recent = desktop.settings.window.recentFiles;
    // Removing the path first moves a known file to the front without a second entry. With ten
    // entries, a new path makes eleven and the oldest is dropped.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > MAX_RECENT_FILES)
        recent.removeLast();
    // With the settings disabled this writes nothing, but the list in memory still holds for the
    // run.
    saveSettings();
}
