#include "host/rewind.h"

#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/notices.h"
#include "session/rewind.h"

namespace {

RewindHistory windowRewind;

} // namespace

void setUpRewind(int seconds) {
    startRewind(windowRewind, seconds);
}

void keepRewindState() {
    keepRewindState(windowRewind, hostSession, frameRun.framesDone);
}

void holdRewind(bool down) {
    holdRewind(windowRewind, down);
}

bool rewindInsteadOfFrame() {
    const RewindStep step = rewindInsteadOfFrame(windowRewind, hostSession);
    if (step == RewindStep::NOT_HELD) return false;
    if (step == RewindStep::STEPPED && inputRecordingOn()) {
        std::string error;
        showNotice(finishInputRecording(error) ? "the rewind ended the input recording" : error);
    }
    if (hostMachine.host.waitForFrameSlot != nullptr)
        hostMachine.host.waitForFrameSlot(hostMachine.host.context);
    presentFrame(hostMachine);
    return true;
}
