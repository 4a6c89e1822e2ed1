// The desktop window under a real X server: Xvfb started by the test on a display number it
// picks itself, keys typed with xdotool (XTEST events, as a keyboard would make them), and the
// picture checked both in pelmo's own screenshot and in the X window's contents (XGetImage).
#include "child_process.h"
#include "fixture_files.h"
#include "golden_image.h"
#include "key_rows_text.h"
#include "png_image.h"
#include "x11_capture.h"
#include "x11_close.h"
#include "xvfb_server.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Where the frame sits in the window contents: the first position at which all its pixels match.
bool findFrame(const PixelImage& window, const PixelImage& frame, int& foundX, int& foundY) {
    for (int top = 0; top + frame.height <= window.height; ++top) {
        for (int left = 0; left + frame.width <= window.width; ++left) {
            bool same = true;
            for (int y = 0; same && y < frame.height; ++y) {
                same = std::memcmp(&window.pixels[std::size_t(top + y) * window.width + left],
                                   &frame.pixels[std::size_t(y) * frame.width],
                                   std::size_t(frame.width) * 4) == 0;
            }
            if (same) {
                foundX = left;
                foundY = top;
                return true;
            }
        }
    }
    return false;
}

// The frame's top rows in the window, where it sits, as keyRowsText reads a picture: the keys
// keys.vz shows down.
std::string keysShown(const PixelImage& window, int left, int top) {
    PixelImage frame;
    frame.width = 320;
    frame.height = 240;
    if (left < 0 || top < 0 || left + frame.width > window.width || top + frame.height > window.height)
        return {};
    frame.pixels.resize(std::size_t(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(&frame.pixels[std::size_t(y) * frame.width],
                    &window.pixels[std::size_t(top + y) * window.width + left], std::size_t(frame.width) * 4);
    return keyRowsText(frame);
}

// Whether the key rows text shows every one of keys down.
bool showsDown(const std::string& text, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        bool found = false;
        for (std::size_t at = text.find("down:"); at != std::string::npos && !found;
             at = text.find("down:", at + 1)) {
            const std::string line = text.substr(at + 5, text.find('\n', at) - at - 5) + " ";
            found = line.find(" " + key + " ") != std::string::npos;
        }
        if (!found) return false;
    }
    return true;
}

TEST(XvfbWindow, KeysTypedIntoTheWindowReachTheEmulatedProgram) {
    const std::string xvfb = findOnPath("Xvfb");
    const std::string xdotool = findOnPath("xdotool");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for the window test";
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool): no way to type into the window";

    const std::string scratch = makeScratchDirectory("xvfb");
    ASSERT_TRUE(writeBytes(scratch + "/keys.vz", keyMatrixProgram()));
    PixelImage golden, untouched;
    std::string error;
    ASSERT_TRUE(readPng(std::string(GOLDEN_DIR) + "/keys_typed.png", golden, error)) << error;
    ASSERT_TRUE(readPng(std::string(GOLDEN_DIR) + "/keys_none.png", untouched, error)) << error;
    RunningChild server;
    const std::string number = startXvfb(xvfb, scratch, server);
    if (number.empty()) GTEST_SKIP() << "Xvfb could not be started: " << readWholeFile(server.outputPath);
    const ChildStopper stopServer{server};
    // No ROM or font of the user running the tests is found: scratch is the home and data folder.
    const std::vector<std::string> x = {
        "DISPLAY=:" + number, "QT_QPA_PLATFORM=",         "WAYLAND_DISPLAY=",          "HOME=" + scratch,
        "XDG_DATA_HOME=",     "XDG_DATA_DIRS=" + scratch, "XDG_CONFIG_HOME=" + scratch};

    // The test closes the window; the frame limit only ends a run whose close got lost.
    RunningChild emulator = startChild({PELMO_BINARY, "--scale", "1", "--load-after", "1", "--frames", "3000",
                                        "--screenshot", "window.png", "keys.vz"},
                                       x, scratch);
    const ChildStopper stopEmulator{emulator};
    ChildResult search = runChild(
        {xdotool, "search", "--sync", "--onlyvisible", "--name", "^Pelmo - VZ200/300 Emulator - keys.vz$"}, x,
        {}, 20);
    ASSERT_EQ(search.exitCode, 0) << "the window did not appear: " << search.errors
                                  << readWholeFile(emulator.outputPath);
    const std::string window = search.output.substr(0, search.output.find('\n'));
    ChildResult focus = runChild({xdotool, "windowfocus", "--sync", window}, x, {}, 10);
    ASSERT_EQ(focus.exitCode, 0) << focus.errors;

    // The window is read until it shows what it must: first the program with no key down, then
    // each key as the program saw it while it was held, then the golden frame.
    PixelImage contents;
    std::string captureError;
    bool captured = false;
    int left = -1, top = -1;
    auto windowShows = [&](const PixelImage& frame) {
        return waitUntil(
            [&] {
                captured = captureWindow(":" + number, window, contents, captureError);
                return captured && findFrame(contents, frame, left, top);
            },
            20);
    };
    ASSERT_TRUE(windowShows(untouched))
        << "the program did not start: " << captureError << readWholeFile(emulator.outputPath);
    const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"v", {"V"}}, {"z", {"Z"}}, {"shift+1", {"SHIFT", "1"}}, {"Return", {"RETURN"}}};
    for (const auto& [key, shown] : keys) {
        ASSERT_EQ(runChild({xdotool, "keydown", key}, x, {}, 10).exitCode, 0) << key;
        const bool seen = waitUntil(
            [&] {
                captured = captureWindow(":" + number, window, contents, captureError);
                return captured && showsDown(keysShown(contents, left, top), shown);
            },
            20);
        ASSERT_EQ(runChild({xdotool, "keyup", key}, x, {}, 10).exitCode, 0) << key;
        EXPECT_TRUE(seen) << key << " was not seen: " << keysShown(contents, left, top);
    }
    const bool shown = windowShows(golden);

    EXPECT_TRUE(requestWindowClose(":" + number, window));
    const int exitCode = waitForChild(emulator, 70);
    EXPECT_EQ(exitCode, 1) << "closing the window ends the program normally\n"
                           << readWholeFile(emulator.outputPath);
    EXPECT_EQ(readWholeFile(emulator.outputPath).find("3000 frames"), std::string::npos)
        << "the window did not close on request; the frame limit ended it";

    // The program ANDs every keyboard row it reads into the picture, so pelmo's own screenshot
    // shows V, Z, SHIFT, 1 and RETURN down, as the headless run typing "VZ!\n" does.
    PixelImage shot;
    ASSERT_TRUE(readPng(scratch + "/window.png", shot, error)) << error;
    EXPECT_TRUE(matchesGoldenImage(shot.pixels.data(), shot.width, shot.height,
                                   std::string(GOLDEN_DIR) + "/keys_typed.png", ACTUAL_DIR));
    EXPECT_TRUE(
        matchesGoldenText(keyRowsText(shot), std::string(GOLDEN_DIR) + "/keys_typed.txt", ACTUAL_DIR));

    ASSERT_TRUE(captured) << captureError;
    EXPECT_TRUE(shown) << "the window (" << contents.width << " x " << contents.height
                       << ") does not show the frame";
    EXPECT_EQ(left, 1) << "the frame sits one pixel right of the client area's left edge";
    EXPECT_EQ(contents.width, 321) << "the drawing area is 321 pixels wide at scale 1";
    std::filesystem::remove_all(scratch);
}

// --sound where there is no audio output (no sound server runs for the tests): one line says
// so, and the window runs its frames, writing --sound-out all the same.
TEST(XvfbWindow, SoundWithoutAnAudioDeviceGivesANoticeAndRunsOn) {
    const std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for the window test";
    const std::string scratch = makeScratchDirectory("xvfb-sound");
    RunningChild server;
    const std::string number = startXvfb(xvfb, scratch, server);
    if (number.empty()) GTEST_SKIP() << "Xvfb could not be started: " << readWholeFile(server.outputPath);
    const ChildStopper stopServer{server};
    // No sound server to find: an empty runtime folder and no PulseAudio address.
    const std::vector<std::string> environment = {
        "DISPLAY=:" + number,         "QT_QPA_PLATFORM=",
        "WAYLAND_DISPLAY=",           "PULSE_SERVER=unix:" + scratch + "/no-pulse",
        "XDG_RUNTIME_DIR=" + scratch, "XDG_CONFIG_HOME=" + scratch};
    ChildResult run =
        runChild({PELMO_BINARY, "--scale", "1", "--frames", "25", "--sound", "--sound-out", "out.wav"},
                 environment, scratch, 60);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("\npelmo: no audio output device; running on without sound\n"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("PulseAudioService"), std::string::npos) << "Qt's own words are not shown";
    EXPECT_NE(run.errors.find("pelmo: 25 frames from "), std::string::npos) << run.errors;
    EXPECT_EQ(readWholeFile(scratch + "/out.wav").size(), 44u + 25u * 882u * 2u)
        << "a 16-bit WAV of 25 frames";
    std::filesystem::remove_all(scratch);
}

// SIGINT, SIGTERM or SIGHUP to the window: the WAV is finished with its sizes in the header,
// the screenshot is written, and the process ends by the signal. Sent once the sound file has
// grown past its first frames, so the window certainly runs.
TEST(XvfbWindow, StopSignalsFinishTheFilesAndEndByTheSignal) {
    const std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for the window test";
    const std::string scratch = makeScratchDirectory("xvfb-signal");
    RunningChild server;
    const std::string number = startXvfb(xvfb, scratch, server);
    if (number.empty()) GTEST_SKIP() << "Xvfb could not be started: " << readWholeFile(server.outputPath);
    const ChildStopper stopServer{server};
    const std::vector<std::string> x = {
        "DISPLAY=:" + number, "QT_QPA_PLATFORM=",         "WAYLAND_DISPLAY=",          "HOME=" + scratch,
        "XDG_DATA_HOME=",     "XDG_DATA_DIRS=" + scratch, "XDG_CONFIG_HOME=" + scratch};
    const std::string wav = scratch + "/out.wav", png = scratch + "/end.png";
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        std::filesystem::remove(wav);
        std::filesystem::remove(png);
        RunningChild emulator = startChild({PELMO_BINARY, "--scale", "1", "--frames", "100000", "--sound-out",
                                            "out.wav", "--screenshot", "end.png"},
                                           x, scratch);
        const ChildStopper stopEmulator{emulator};
        ASSERT_TRUE(waitForFileSize(wav, 44 + 10 * 882 * 2 + 1, 30)) << readWholeFile(emulator.outputPath);
        ASSERT_EQ(kill(emulator.pid, signalNumber), 0);
        const int exitCode = waitForChild(emulator, 60);
        EXPECT_EQ(exitCode, 128 + signalNumber) << strsignal(signalNumber) << "\n"
                                                << readWholeFile(emulator.outputPath);
        const std::string bytes = readWholeFile(wav);
        ASSERT_GT(bytes.size(), 44u);
        uint32_t riffSize = 0, dataSize = 0;
        std::memcpy(&riffSize, bytes.data() + 4, 4);
        std::memcpy(&dataSize, bytes.data() + 40, 4);
        EXPECT_EQ(riffSize, bytes.size() - 8) << strsignal(signalNumber);
        EXPECT_EQ(dataSize, bytes.size() - 44) << strsignal(signalNumber);
        EXPECT_TRUE(std::filesystem::exists(png)) << strsignal(signalNumber) << ": no screenshot";
    }
    std::filesystem::remove_all(scratch);
}

// Why the window tests that type cannot run here, or empty.
std::string missingWindowTools(const std::string& xvfb, const std::string& xdotool) {
    if (xvfb.empty()) return "Xvfb is not installed (Debian package xvfb): no X server for the window test";
    if (xdotool.empty())
        return "xdotool is not installed (Debian package xdotool): no way to type into the window";
    return {};
}

// The display, and scratch as the home and data folder, so that no ROM or font of the user
// running the tests is found.
std::vector<std::string> windowEnvironment(const std::string& number, const std::string& scratch) {
    return {"DISPLAY=:" + number, "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=",
            "HOME=" + scratch,    "XDG_DATA_HOME=",   "XDG_DATA_DIRS=" + scratch};
}

// The debugger in a real window finds the planted fault of scores.vz: the write breakpoint from
// the command line stops the machine and brings up the debugger beside the screen; its keys step
// and run on to the execution breakpoint after the fault. Pictures of the debugger and the screen
// at the fault and of the debugger after the steps are left in the build folder to look at.
TEST(XvfbWindow, DebuggerFindsThePlantedFaultAndItsKeysStepAndRun) {
    const std::string xvfb = findOnPath("Xvfb");
    const std::string xdotool = findOnPath("xdotool");
    if (const std::string missing = missingWindowTools(xvfb, xdotool); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string scratch = makeScratchDirectory("xvfb-debugger");
    std::filesystem::copy_file(SCORES_VZ, scratch + "/scores.vz");
    std::filesystem::copy_file(SCORES_SYM, scratch + "/scores.sym");
    RunningChild server;
    // Room for the debugger beside the screen, so that the whole of it can be read back.
    const std::string number = startXvfb(xvfb, scratch, server, "1600x1000x24");
    if (number.empty()) GTEST_SKIP() << "Xvfb could not be started: " << readWholeFile(server.outputPath);
    const ChildStopper stopServer{server};
    const std::vector<std::string> x = windowEnvironment(number, scratch);
    RunningChild emulator = startChild({PELMO_BINARY, "--scale", "1", "--load-after", "2", "--frames",
                                        "100000", "--break-write", "lives=0", "--break", "done", "scores.vz"},
                                       x, scratch);
    const ChildStopper stopEmulator{emulator};
    const std::string fault = "pelmo: break at 0x8018: write of 0x00 to 0x8025 (lives)\n";
    const std::string atDone = "pelmo: break at 0x8010: execution at 0x8010 (done)\n";
    auto seen = [&](const std::string& line) {
        const std::string log = readWholeFile(emulator.outputPath);
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    };
    // Waits until the log has the line `count` times or 20 s pass.
    auto waitFor = [&](const std::string& line, size_t count) {
        waitUntil([&] { return seen(line) >= count; }, 20);
        return seen(line);
    };
    ChildResult search =
        runChild({xdotool, "search", "--sync", "--onlyvisible", "--name", "^Pelmo - Debugger$"}, x, {}, 20);
    ASSERT_EQ(search.exitCode, 0) << "the debugger did not appear: " << readWholeFile(emulator.outputPath);
    const std::string debugger = search.output.substr(0, search.output.find('\n'));
    ChildResult screen =
        runChild({xdotool, "search", "--name", "^Pelmo - VZ200/300 Emulator - scores.vz$"}, x, {}, 10);
    const std::string mainWindow = screen.output.substr(0, screen.output.find('\n'));
    EXPECT_EQ(waitFor(fault, 1), 1u) << readWholeFile(emulator.outputPath);
    ChildResult focus = runChild({xdotool, "windowfocus", "--sync", debugger}, x, {}, 10);
    ASSERT_EQ(focus.exitCode, 0) << focus.errors;
    // The debugger's contents, and a wait until they are other than a picture: each step shows
    // another PC and registers, which is how the test knows that the step has been taken.
    PixelImage shown;
    auto debuggerShown = [&] {
        std::string error;
        return captureWindow(":" + number, debugger, shown, error);
    };
    auto waitForChange = [&](const std::vector<uint32_t>& from) {
        return waitUntil([&] { return debuggerShown() && shown.pixels != from; }, 20);
    };
    // A window as it is now, into the build folder, to look at.
    auto keepPicture = [&](const std::string& window, const char* name) {
        PixelImage picture;
        std::string error;
        const bool kept = captureWindow(":" + number, window, picture, error) &&
                          writePng(std::string(ACTUAL_DIR) + "/" + name, picture.pixels.data(), picture.width,
                                   picture.height, error);
        EXPECT_TRUE(kept) << name << ": " << error;
    };
    // Painted: more than one colour.
    EXPECT_TRUE(waitUntil(
        [&] {
            return debuggerShown() && std::any_of(shown.pixels.begin(), shown.pixels.end(),
                                                  [&](uint32_t pixel) { return pixel != shown.pixels[0]; });
        },
        20));
    keepPicture(debugger, "debugger_at_fault.png");
    keepPicture(mainWindow, "screen_at_fault.png");
    // The debugger opened beside the screen's window, wholly on the screen (1600 x 1000).
    auto geometry = [&](const std::string& window) {
        const std::string text = runChild({xdotool, "getwindowgeometry", window}, x, {}, 10).output;
        int left = 0, top = 0, width = 0, height = 0;
        const size_t position = text.find("Position: "), size = text.find("Geometry: ");
        if (position == std::string::npos || size == std::string::npos ||
            std::sscanf(text.c_str() + position, "Position: %d,%d", &left, &top) != 2 ||
            std::sscanf(text.c_str() + size, "Geometry: %dx%d", &width, &height) != 2)
            ADD_FAILURE() << "no geometry for " << window << ": " << text;
        return std::array<int, 4>{left, top, width, height};
    };
    const std::array<int, 4> screenAt = geometry(mainWindow), debuggerAt = geometry(debugger);
    EXPECT_GE(debuggerAt[0], screenAt[0] + screenAt[2]) << "right of the screen's window";
    EXPECT_GE(debuggerAt[1], 0);
    EXPECT_LE(debuggerAt[0] + debuggerAt[2], 1600);
    EXPECT_LE(debuggerAt[1] + debuggerAt[3], 1000);

    // F7 and F8 step through the loop's end without a hit; F5 runs on to done, and again.
    for (const char* key : {"F7", "F8"}) {
        ASSERT_TRUE(debuggerShown());
        const std::vector<uint32_t> before = shown.pixels;
        ASSERT_EQ(runChild({xdotool, "key", key}, x, {}, 10).exitCode, 0);
        EXPECT_TRUE(waitForChange(before)) << key << " did not step";
    }
    keepPicture(debugger, "debugger_stepped.png");
    EXPECT_EQ(seen(atDone), 0u);
    ASSERT_EQ(runChild({xdotool, "key", "F5"}, x, {}, 10).exitCode, 0);
    EXPECT_EQ(waitFor(atDone, 1), 1u);
    ASSERT_EQ(runChild({xdotool, "key", "F5"}, x, {}, 10).exitCode, 0);
    EXPECT_EQ(waitFor(atDone, 2), 2u);
    EXPECT_EQ(seen(fault), 1u);

    EXPECT_TRUE(requestWindowClose(":" + number, mainWindow));
    const int exitCode = waitForChild(emulator, 70);
    EXPECT_EQ(exitCode, 1) << readWholeFile(emulator.outputPath);
    std::filesystem::remove_all(scratch);
}

} // namespace
