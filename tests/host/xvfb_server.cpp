/*
 * Starts a private X server and a private PulseAudio server as child processes and builds the
 * environment that leads other programs to them. Each start function waits until its server
 * accepts clients and returns its address, or stops the child and returns an empty string. The
 * constructor chains the two and turns an empty result into a skip text; the destructor stops the
 * servers before it deletes their folder.
 */
#include "xvfb_server.h"

#include <chrono>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace {

// Reads the display number Xvfb writes to its -displayfd descriptor once it accepts clients.
std::string readDisplayNumber(int fd, int timeoutSeconds) {
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // Polling in 100 ms slices lets the deadline be checked even if Xvfb stays silent. Only a
    // newline completes the number: "99\n" gives "99", while digits cut off by end of file or
    // timeout are dropped.
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting = {fd, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        number += c;
    }
    return {};
}

} // namespace

std::string startXvfb(const std::string& xvfb, const std::string& scratch, RunningChild& server,
                      const std::string& screen) {
    // Stays -1 if no descriptor is handed back, which skips both the read and the close below.
    int displayFd = -1;
    server = startChild({xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {}, scratch, 3,
                        &displayFd);
    const std::string number = displayFd >= 0 ? readDisplayNumber(displayFd, 15) : std::string();
    if (displayFd >= 0) close(displayFd);
    if (number.empty()) stopChild(server);
    return number;
}

std::string startPulseAudio(const std::string& pulseaudio, const std::string& folder, RunningChild& server) {
    const std::string socket = folder + "/native";
    std::filesystem::create_directories(folder);
    // Without a daemon fork the server remains the child that stopChild can end, and the idle time
    // of -1 keeps it from exiting while no client is connected. -n skips the default script, so
    // just these two modules are loaded.
    server = startChild({pulseaudio, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                         "--load=module-null-sink sink_name=test rate=44100",
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                        {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "XDG_CONFIG_HOME=" + folder,
                         "PULSE_SERVER=", "DBUS_SESSION_BUS_ADDRESS="},
                        folder);
    // The socket appears once the server accepts clients.
    if (!waitUntil([&] { return std::filesystem::exists(socket); }, 15)) {
        stopChild(server);
        return {};
    }
    return "unix:" + socket;
}

DesktopServers::DesktopServers(const std::string& name) {
    const std::string xvfb = findOnPath("Xvfb"), pulseaudio = findOnPath("pulseaudio");
    if (xvfb.empty()) skip = "Xvfb is not installed (Debian package xvfb)";
    if (pulseaudio.empty()) skip = "pulseaudio is not installed (Debian package pulseaudio)";
    // Returns with scratch still empty, so the destructor removes nothing.
    if (!skip.empty()) return;
    scratch = makeScratchDirectory(name);
    display = startXvfb(xvfb, scratch, x);
    if (display.empty()) {
        skip = "Xvfb could not be started: " + readWholeFile(x.outputPath);
        return;
    }
    pulseAddress = startPulseAudio(pulseaudio, scratch + "/pulse", pulse);
    if (pulseAddress.empty()) {
        skip = "pulseaudio could not be started: " + readWholeFile(pulse.outputPath);
        return;
    }
    std::filesystem::create_directories(scratch + "/run");
    // The XDG rules want a runtime folder only its owner can access, mode 0700.
    std::filesystem::permissions(scratch + "/run", std::filesystem::perms::owner_all);
    environment = {"DISPLAY=:" + display,
                   "QT_QPA_PLATFORM=",
                   "WAYLAND_DISPLAY=",
                   "HOME=" + scratch,
                   "XDG_DATA_HOME=",
                   "XDG_DATA_DIRS=" + scratch,
                   "XDG_CONFIG_HOME=" + scratch + "/config",
                   "XDG_RUNTIME_DIR=" + scratch + "/run",
                   "PULSE_SERVER=" + pulseAddress};
}

DesktopServers::~DesktopServers() {
    // Also runs after an early return, so stopChild must accept a child never started or already
    // stopped.
    stopChild(pulse);
    stopChild(x);
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
}

ChildResult DesktopServers::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {findOnPath("xdotool")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runChild(argv, environment, {}, 20);
}
