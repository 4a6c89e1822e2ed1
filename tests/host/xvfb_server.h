// A private X server for the window tests, and a private PulseAudio server for the sound tests:
// each started by the test in its scratch folder, so that no display or sound server of the
// user running the tests is touched.
#pragma once

#include "child_process.h"

#include <string>
#include <vector>

// Starts Xvfb (1024 x 768 unless the screen says otherwise) on a display number it picks itself;
// the number, or empty (the server stopped) when it did not come up.
std::string startXvfb(const std::string& xvfb, const std::string& scratch, RunningChild& server,
                      const std::string& screen = "1024x768x24");

// Starts pulseaudio with a null sink "test" and its socket in folder; the PULSE_SERVER address,
// or empty (the server stopped) when it did not come up within 15 s.
std::string startPulseAudio(const std::string& pulseaudio, const std::string& folder, RunningChild& server);

// Xvfb and PulseAudio for one test, with the environment that points the programs under test at
// them (and at a home, data and settings folder of their own); skip says why they cannot run.
struct DesktopServers {
    std::string scratch;
    RunningChild x, pulse;
    std::string display, pulseAddress;
    std::string skip;
    std::vector<std::string> environment;

    explicit DesktopServers(const std::string& name);
    ~DesktopServers();
    ChildResult xdotool(const std::vector<std::string>& arguments);
};
