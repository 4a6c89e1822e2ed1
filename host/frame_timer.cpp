/*
 * Runs the emulation from a QTimer whose timeouts each perform one frame, or one rewind step in
 * its place. The timer and a pause count live in desktop.window, and the timer is started or
 * stopped only when the count leaves or reaches zero. Reaching the frame limit closes the main
 * window.
 */
#include "host/frame_timer.h"

#include "host/frame_loop.h"
#include "host/main_window.h"
#include "host/rewind.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void runTimedFrame() {
    // After the last frame the window is closing; its destruction comes with a later event.
    if (desktop.window.pauseDepth > 0 || desktop.window.main == nullptr || frameLimitReached()) return;
    // A rewind step takes the whole turn: no frame runs and keepRewindState is not reached.
    if (rewindInsteadOfFrame()) return;
    std::string error;
    if (!runScheduledFrame(error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        pauseFrames();
        QMessageBox::warning(desktop.window.main, "Pelmo", QString::fromStdString(error));
        resumeFrames();
    }
    keepRewindState();
    if (frameLimitReached() && desktop.window.main != nullptr) desktop.window.main->close();
}

} // namespace

void startFrameTimer() {
    if (desktop.window.frameTimer == nullptr) {
        desktop.window.frameTimer = new QTimer;
        desktop.window.frameTimer->setInterval(0);
        QObject::connect(desktop.window.frameTimer, &QTimer::timeout, runTimedFrame);
    }
    desktop.window.pauseDepth = 0;
    desktop.window.frameTimer->start();
}

void stopFrameTimer() {
    delete desktop.window.frameTimer;
    desktop.window.frameTimer = nullptr;
}

void pauseFrames() {
    if (++desktop.window.pauseDepth == 1 && desktop.window.frameTimer != nullptr)
        desktop.window.frameTimer->stop();
}

void resumeFrames() {
    // A resume without a matching pause is ignored, so the count cannot go negative. With two
    // pauses open, the first resume takes it from 2 to 1 and the timer stays stopped.
    if (desktop.window.pauseDepth == 0) return;
    if (--desktop.window.pauseDepth == 0 && desktop.window.frameTimer != nullptr)
        desktop.window.frameTimer->start();
}

bool framesPaused() {
    return desktop.window.pauseDepth > 0;
}
