/*
 * Binds the session's rewind functions to the desktop's own history, session and frame count; the
 * calls with more arguments are the session's overloads.
 */
#include "host/rewind.h"

#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/notices.h"
#include "session/rewind.h"

void setUpRewind(int seconds) {
    startRewind(desktop.rewind, seconds);
}

void keepRewindState() {
    keepRewindState(desktop.rewind, desktop.session, desktop.frameRun.framesDone);
}

void holdRewind(bool down) {
    holdRewind(desktop.rewind, down);
}

bool rewindInsteadOfFrame() {
    const RewindStep step = rewindInsteadOfFrame(desktop.rewind, desktop.session);
    if (step == RewindStep::NOT_HELD) return false;
    // Only a step actually taken ends the recording; holding the key with no step due leaves it
    // running.
    if (step == RewindStep::STEPPED && inputRecordingOn()) {
        std::string error;
        showNotice(finishInputRecording(error) ? "the rewind ended the input recording" : error);
    }
    // Waiting here keeps rewinding at the pace of ordinary frames.
    if (desktop.session.machine.host.waitForFrameSlot != nullptr)
        desktop.session.machine.host.waitForFrameSlot(desktop.session.machine.host.context);
    presentFrame(desktop.session.machine);
    return true;
}
