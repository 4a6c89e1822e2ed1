// The window's menus as a desktop user meets them: chosen with the mouse and the keyboard on a
// private X server (Xvfb, xdotool), with a private sound server for Sound.
#include "child_process.h"
#include "fixture_files.h"
#include "x11_popup.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Waits until the file holds text, for at most timeoutSeconds.
bool waitForText(const std::string& path, const std::string& text, int timeoutSeconds) {
    return waitUntil([&] { return readWholeFile(path).find(text) != std::string::npos; }, timeoutSeconds);
}

// File, Options and Graphics / Scale 2 chosen in the real menus: a click on the menu bar opens
// File, the arrow keys move on to Options and into its items once the menu is shown. Each choice
// lands in the settings file, and Exit ends the program as the close button does.
TEST(DesktopWindow, MenusChosenInTheRealMenus) {
    if (findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    DesktopServers servers("desktop-menus");
    if (!servers.skip.empty()) GTEST_SKIP() << servers.skip;
    const std::string settings = servers.scratch + "/config/pelmo/pelmo.conf";
    RunningChild emulator =
        startChild({PELMO_BINARY, "--scale", "1", "--frames", "30000"}, servers.environment, servers.scratch);
    const ChildStopper stopEmulator{emulator};
    ChildResult search =
        servers.xdotool({"search", "--sync", "--onlyvisible", "--name", "^Pelmo - VZ200/300 Emulator$"});
    ASSERT_EQ(search.exitCode, 0) << search.errors << readWholeFile(emulator.outputPath);
    const std::string window = search.output.substr(0, search.output.find('\n'));
    ASSERT_EQ(servers.xdotool({"windowfocus", "--sync", window}).exitCode, 0);
    auto openFileMenu = [&] {
        ASSERT_EQ(servers.xdotool({"mousemove", "--window", window, "12", "10", "click", "1"}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return popupShown(":" + servers.display); }, 20))
            << "the menu did not open";
    };

    // Moving into a menu with the arrow keys selects its first item: Sound.
    ASSERT_NO_FATAL_FAILURE(openFileMenu());
    servers.xdotool({"key", "Right", "Right", "Right", "Return"});
    EXPECT_TRUE(waitForText(settings, "on=true", 20)) << readWholeFile(emulator.outputPath);

    ASSERT_NO_FATAL_FAILURE(openFileMenu());
    servers.xdotool({"key", "Right", "Right", "Right", "Down", "Right", "Down", "Return"});
    EXPECT_TRUE(waitForText(settings, "scale=2", 20)) << readWholeFile(settings);
    ChildResult geometry;
    EXPECT_TRUE(waitUntil(
        [&] {
            geometry = servers.xdotool({"getwindowgeometry", window});
            return geometry.output.find("Geometry: 642x") != std::string::npos;
        },
        20))
        << geometry.output;

    // The menu opened by the click has no item selected; Down goes to Load, Save, then Exit.
    ASSERT_NO_FATAL_FAILURE(openFileMenu());
    servers.xdotool({"key", "Down", "Down", "Down", "Return"});
    const int exitCode = waitForChild(emulator, 30);
    const std::string errors = readWholeFile(emulator.outputPath);
    EXPECT_EQ(exitCode, 1) << errors;
    EXPECT_EQ(errors.find("30000 frames"), std::string::npos) << "Exit did not end the program";
    EXPECT_EQ(errors.find("PulseAudioService"), std::string::npos) << errors;
}

// The window's screenshot and the headless one of the same frame are the same file, byte for byte
// (a PNG states a pixel density, which must not be the screen's).
TEST(DesktopWindow, TheWindowsScreenshotIsTheHeadlessOne) {
    DesktopServers servers("desktop-screenshot");
    if (!servers.skip.empty()) GTEST_SKIP() << servers.skip;
    RunningChild window =
        startChild({PELMO_BINARY, "--scale", "1", "--frames", "3", "--screenshot", "window.png"},
                   servers.environment, servers.scratch);
    const int exitCode = waitForChild(window, 60);
    if (exitCode == NO_EXIT) stopChild(window);
    ASSERT_EQ(exitCode, 1) << readWholeFile(window.outputPath);
    ChildResult headless =
        runChild({PELMO_BINARY, "--headless", "--frames", "3", "--screenshot", "headless.png"},
                 servers.environment, servers.scratch);
    ASSERT_EQ(headless.exitCode, 0) << headless.errors;
    const std::string fromWindow = readWholeFile(servers.scratch + "/window.png");
    ASSERT_FALSE(fromWindow.empty());
    EXPECT_TRUE(fromWindow == readWholeFile(servers.scratch + "/headless.png"));
}

} // namespace
