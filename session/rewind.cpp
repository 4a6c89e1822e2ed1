/*
 * Keeps machine states at a steady spacing while the session runs, and steps back through them in
 * place of frames while the rewind is held. Each state carries the tape's position and, when
 * needed, the session part, so all three go back together.
 */
#include "session/rewind.h"

#include "session/session.h"
#include "session/session_state.h"

void startRewind(RewindHistory& rewind, int seconds) {
    rewind.states.settings.seconds = seconds;
    clearHistory(rewind.states);
    rewind.held = false;
}

void keepRewindState(RewindHistory& rewind, const Session& s, int64_t frame) {
    if (rewind.held || frame % rewind.states.settings.framesPerEntry != 0) return;
    keepState(rewind.states, s.machine, sessionCassettePosition(s),
              sessionPartNeeded(s) ? writeSessionPart(s) : std::vector<uint8_t>());
}

void holdRewind(RewindHistory& rewind, bool held) {
    rewind.held = held;
    // Zero makes the first slot after a press step back at once.
    rewind.slotsToStep = 0;
}

RewindStep rewindInsteadOfFrame(RewindHistory& rewind, Session& s) {
    if (!rewind.held) return RewindStep::NOT_HELD;
    RewindStep step = RewindStep::WAITING;
    if (rewind.slotsToStep == 0) {
        CassettePosition tape;
        std::vector<uint8_t> kept;
        if (stepBack(rewind.states, s.machine, tape, kept)) {
            // The part was written by this session: it reads. Empty, it is nothing under way.
            SessionPart part;
            std::string unused;
            if (!kept.empty()) readSessionPart(kept, part, unused);
            setSessionCassettePosition(s, tape);
            applySessionPart(s, part);
            step = RewindStep::STEPPED;
        }
        // Set even when no state was left to go back to. With 5 frames per entry, steps fall on
        // the 1st, 6th and 11th slots of a hold.
        rewind.slotsToStep = rewind.states.settings.framesPerEntry;
    }
    --rewind.slotsToStep;
    return step;
}
