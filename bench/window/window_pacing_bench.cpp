// The window at the idle prompt for a few seconds, as the desktop program runs it (the frame
// timer, the pacing, painting): the processor time it takes, as a share of one core, and how
// far each frame's interval strays from 20 ms. The goal: resting, at most 5 % of a core, and
// 99 % of the intervals within 1 ms of 20 ms.
//
//   bench_window_pacing [rest|spin] [seconds]     (on $DISPLAY, or Qt's offscreen platform)
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/machine_start.h"
#include "host/main_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

std::vector<std::chrono::steady_clock::time_point> shown;

void showAndNote(void* context, const uint32_t* pixels) {
    shown.push_back(std::chrono::steady_clock::now());
    showFrameInWindow(context, pixels);
}

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
    const bool spin = argc > 1 && std::strcmp(argv[1], "spin") == 0;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);

    HostOptions options;
    options.romPath = "/nonexistent/vzrom.v20"; // the open ROM's prompt: a machine at rest
    options.romNamed = true;
    options.fontPath = "/nonexistent/vz200.fnt";
    options.fontNamed = true;
    if (!createMainWindow(2) ||
        createKeyboardDevice(desktop.session.keys, desktop.window.main != nullptr) < 0)
        return 1;
    initPacing(desktop.frameRun.pacing, steadyPacingClock());
    desktop.frameRun.pacing.rest = !spin;
    powerOnWithFallbacks(options);
    setUpFrameRun(options, true);
    desktop.session.machine.host.showFrame = showAndNote;

    // A second to settle (the window's first paints, the prompt), then the measured stretch.
    double startProcessor = 0;
    std::size_t startFrame = 0;
    std::chrono::steady_clock::time_point startTime;
    QTimer::singleShot(1000, [&] {
        startProcessor = processorSeconds();
        startFrame = shown.size();
        startTime = std::chrono::steady_clock::now();
    });
    QTimer::singleShot(1000 + seconds * 1000, [&] {
        const double used = processorSeconds() - startProcessor;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
        std::vector<double> strays;
        for (std::size_t i = startFrame + 1; i < shown.size(); ++i)
            strays.push_back(
                std::abs(std::chrono::duration<double, std::milli>(shown[i] - shown[i - 1]).count() - 20.0));
        std::sort(strays.begin(), strays.end());
        const auto within = std::count_if(strays.begin(), strays.end(), [](double d) { return d <= 1.0; });
        std::printf(
            "pacing %s, %.1f s, %zu frames: %.1f %% of a core; intervals within 1 ms of 20 ms: %.2f %%; "
            "stray median %.3f ms, 99th percentile %.3f ms, largest %.3f ms\n",
            spin ? "spin" : "rest", elapsed, strays.size() + 1, 100.0 * used / elapsed,
            100.0 * static_cast<double>(within) / static_cast<double>(strays.size()),
            strays[strays.size() / 2], strays[strays.size() * 99 / 100], strays.back());
        desktop.window.main->close();
    });
    startFrameTimer();
    QApplication::exec();
    stopFrameTimer();
    shutdownHost();
    return 0;
}
