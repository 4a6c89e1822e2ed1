#include "host/rewind.h"

#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/notices.h"
#include "host/sound_and_tape.h"
#include "machine/state_history.h"

#include <cstdio>

namespace {

StateHistory history;
bool held = false;
int ticksToStep = 0; // frames' slots until the next step back

} // namespace

void setUpRewind(int seconds) {
    history.settings.seconds = seconds;
    clearHistory(history);
    held = false;
}

void keepRewindState() {
    if (held || frameRun.framesDone % history.settings.framesPerEntry != 0) return;
    keepState(history, hostMachine, sessionCassettePosition(hostSession));
}

void holdRewind(bool down) {
    held = down;
    ticksToStep = 0;
}

bool rewindInsteadOfFrame() {
    if (!held) return false;
    if (ticksToStep == 0) {
        CassettePosition tape;
        if (stepBack(history, hostMachine, tape)) {
            setSessionCassettePosition(hostSession, tape);
            if (inputRecordingOn()) {
                std::string error;
                showNotice(finishInputRecording(error) ? "the rewind ended the input recording" : error);
            }
        }
        ticksToStep = history.settings.framesPerEntry;
    }
    --ticksToStep;
    if (hostMachine.host.waitForFrameSlot != nullptr)
        hostMachine.host.waitForFrameSlot(hostMachine.host.context);
    presentFrame(hostMachine);
    return true;
}
