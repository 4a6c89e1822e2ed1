#include "session/rewind.h"

#include "session/session.h"

void startRewind(RewindHistory& rewind, int seconds) {
    rewind.states.settings.seconds = seconds;
    clearHistory(rewind.states);
    rewind.held = false;
}

void keepRewindState(RewindHistory& rewind, const Session& s, int64_t frame) {
    if (rewind.held || frame % rewind.states.settings.framesPerEntry != 0) return;
    keepState(rewind.states, s.machine, sessionCassettePosition(s));
}

void holdRewind(RewindHistory& rewind, bool held) {
    rewind.held = held;
    rewind.slotsToStep = 0;
}

RewindStep rewindInsteadOfFrame(RewindHistory& rewind, Session& s) {
    if (!rewind.held) return RewindStep::NOT_HELD;
    RewindStep step = RewindStep::WAITING;
    if (rewind.slotsToStep == 0) {
        CassettePosition tape;
        if (stepBack(rewind.states, s.machine, tape)) {
            setSessionCassettePosition(s, tape);
            step = RewindStep::STEPPED;
        }
        rewind.slotsToStep = rewind.states.settings.framesPerEntry;
    }
    --rewind.slotsToStep;
    return step;
}
