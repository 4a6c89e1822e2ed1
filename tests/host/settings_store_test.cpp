// The settings file: its text reads and writes strings and lists as Qt's INI files hold them,
// never an object of Qt's other forms; a value out of range is left out with one line naming its
// key, and the file's hardware yields to the command line's.
#include "fixture_files.h"

#include "host/settings_store.h"
#include "host/settings_store_text.h"
#include "session/hardware_choice.h"

#include <QSettings>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Texts with everything the INI form treats specially: separators, quotes, backslashes, a
// leading '@', spaces at the ends, control characters and letters beyond ASCII.
std::string randomText(std::mt19937& random) {
    static const std::vector<std::string> pieces = {"a", "Z",  "9",    "/",        ".",           " ", ",",
                                                    ";", "=",  "\"",   "\\",       "@",           "#", "[",
                                                    "]", "\t", "\x01", "\xC3\xA9", "\xE2\x82\xAC"};
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i)
        text += pieces[random() % pieces.size()];
    return text;
}

std::vector<std::string> itemsOf(const std::string& fileText, const std::string& key) {
    for (const auto& [name, value] : parseSettingsText(fileText)) {
        std::vector<std::string> items;
        if (name == key && settingsItems(value, items)) return items;
    }
    return {"(not read)"};
}

// Lists written by QSettings read back as themselves, and ours read back by QSettings, over
// generated texts.
TEST(SettingsText, StringsAndListsPassBothWaysWithQtsIniFiles) {
    std::mt19937 random(33);
    const std::string scratch = makeScratchDirectory("settings-text");
    const QString path = QString::fromStdString(scratch + "/qt.conf");
    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> items(1 + random() % 4);
        for (std::string& item : items)
            item = randomText(random);
        if (items.size() == 1 && items[0].empty()) items[0] = "x"; // Qt writes no empty string list
        QStringList list;
        for (const std::string& item : items)
            list.append(QString::fromStdString(item));
        {
            QSettings qt(path, QSettings::IniFormat);
            qt.clear();
            qt.setValue("files/recent", list);
            qt.sync();
        }
        EXPECT_EQ(itemsOf(readWholeFile(path.toStdString()), "files/recent"), items)
            << "round " << round << ": " << readWholeFile(path.toStdString());
        const std::string ours = settingsFileText({{"files", {{"recent", settingsValueText(items)}}}});
        ASSERT_TRUE(writeBytes(path.toStdString(), std::vector<uint8_t>(ours.begin(), ours.end())));
        EXPECT_EQ(itemsOf(ours, "files/recent"), items) << "round " << round << ": " << ours;
        QSettings qt(path, QSettings::IniFormat);
        QStringList read = qt.value("files/recent").toStringList();
        EXPECT_EQ(read, list) << "round " << round << ": " << ours;
    }
    std::filesystem::remove_all(scratch);
}

TEST(SettingsText, QtsOtherFormsAreNotDecoded) {
    struct Case {
        const char* text;
        bool read;
    };
    const Case cases[] = {
        {"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)", false},
        {"a, @ByteArray(xyz)", false},
        {"\"@Rect(1 2 3 4)\"", false},
        {"@Invalid()", false},
        {"@@home", true},
        {"mail@home", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        EXPECT_EQ(settingsItems(c.text, items), c.read) << c.text;
    }
}

// Every value out of its range is left out with one line naming its key; the rest are read.
TEST(SettingsFile, ValuesOutOfRangeAreIgnoredWithALineEach) {
    const std::string scratch = makeScratchDirectory("settings-file");
    std::filesystem::create_directories(scratch + "/pelmo");
    const std::string text =
        "[window]\nscale=999\nfullScreen=2\n\n[sound]\non=maybe\nvolume=-50\n\n"
        "[files]\nrecent=a.vz, \"\", b.vz, a.vz\nlastFolder=@Variant(\\0\\0\\0\\x7f)\n\n"
        "[hardware]\nmemory=vz300\njoystick1=pad:0\njoystick2=pad:99\nextendedGraphics=on\n";
    ASSERT_TRUE(writeBytes(scratch + "/pelmo/pelmo.conf", std::vector<uint8_t>(text.begin(), text.end())));
    qputenv("XDG_CONFIG_HOME", scratch.c_str());
    testing::internal::CaptureStderr();
    openSettings(false);
    const std::string warnings = testing::internal::GetCapturedStderr();
    const char* const badKeys[] = {"window/scale",       "window/fullScreen",  "sound/on",
                                   "sound/volume",       "files/recent",       "files/lastFolder",
                                   "hardware/joystick1", "hardware/joystick2", "hardware/extendedGraphics"};
    for (const char* key : badKeys) {
        const std::string named = std::string("pelmo.conf: ") + key + ": ";
        const std::size_t first = warnings.find(named);
        EXPECT_NE(first, std::string::npos) << key << "\n" << warnings;
        EXPECT_EQ(warnings.find(named, first + 1), std::string::npos) << key << ": one line\n" << warnings;
    }
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), std::ptrdiff_t(std::size(badKeys)))
        << warnings;
    const WindowSettings plain;
    EXPECT_EQ(desktop.settings.window.scale, plain.scale);
    EXPECT_EQ(desktop.settings.window.fullScreen, plain.fullScreen);
    EXPECT_EQ(desktop.settings.window.volumePercent, plain.volumePercent);
    EXPECT_EQ(desktop.settings.window.recentFiles, (QStringList{"a.vz", "b.vz"}))
        << "no empty name, no name twice";
    EXPECT_TRUE(desktop.settings.window.lastFolder.isEmpty());
    EXPECT_FALSE(desktop.settings.window.joysticks[0] || desktop.settings.window.joysticks[1] ||
                 desktop.settings.window.extendedGraphics);

    // The file's memory goes where the command line leaves it open; --memory wins.
    HardwareChoice open, given;
    finishHardwareChoice(open);
    applyHardwareSettings(open);
    EXPECT_EQ(open.machine.memory, MemorySize::Vz300);
    std::string message;
    ASSERT_TRUE(applyHardwareOption("--memory", "vz200", given, message)) << message;
    finishHardwareChoice(given);
    applyHardwareSettings(given);
    EXPECT_EQ(given.machine.memory, MemorySize::Vz200) << "--memory over the settings file";

    // A file remembered twice is there once, at the front, and what is written reads back.
    rememberRecentFile("b.vz");
    EXPECT_EQ(desktop.settings.window.recentFiles, (QStringList{"b.vz", "a.vz"}));
    testing::internal::CaptureStderr();
    openSettings(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "what Pelmo writes it reads without a word";
    EXPECT_EQ(desktop.settings.window.recentFiles, (QStringList{"b.vz", "a.vz"}));
    EXPECT_EQ(desktop.settings.window.memory, MemorySize::Vz300);
    qunsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(scratch);
}

} // namespace
