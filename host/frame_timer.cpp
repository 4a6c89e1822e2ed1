/*
 * Drives the machine from Qt's event loop: each timer turn goes either to the rewind or to one
 * scheduled frame, after which the state is kept for rewinding. pauseDepth counts the open pauses.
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

QTimer* frameTimer = nullptr;
int pauseDepth = 0;

void runTimedFrame() {
    // After the last frame the window is closing; its destruction comes with a later event.
    if (pauseDepth > 0 || mainWindow == nullptr || frameLimitReached()) return;
    if (rewindInsteadOfFrame()) return;
    std::string error;
    if (!runScheduledFrame(error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        // The message box runs its own event loop, in which the timer would start more frames
        // behind it.
        pauseFrames();
        QMessageBox::warning(mainWindow, "Pelmo", QString::fromStdString(error));
        resumeFrames();
    }
    keepRewindState();
    if (frameLimitReached() && mainWindow != nullptr) mainWindow->close();
}

} // namespace

void startFrameTimer() {
    if (frameTimer == nullptr) {
        frameTimer = new QTimer;
        frameTimer->setInterval(0);
        QObject::connect(frameTimer, &QTimer::timeout, runTimedFrame);
    }
    // Pauses taken before the start are dropped.
    pauseDepth = 0;
    frameTimer->start();
}

void stopFrameTimer() {
    delete frameTimer;
    frameTimer = nullptr;
}

void pauseFrames() {
    if (++pauseDepth == 1 && frameTimer != nullptr) frameTimer->stop();
}

void resumeFrames() {
    // A resume without a pause is ignored, so the depth stays at zero or above.
    if (pauseDepth == 0) return;
    if (--pauseDepth == 0 && frameTimer != nullptr) frameTimer->start();
}

bool framesPaused() {
    return pauseDepth > 0;
}
