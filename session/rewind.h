// The rewind history of a session, kept beside it by the front end that offers a rewind: the last seconds of
// the machine's states are kept as it runs (machine/state_history.h), one every few frames; while the front
// end holds its rewind key, the session steps back through them at real speed, one kept state every
// framesPerEntry frames' slots, and letting go runs on from there. The tape's position and what the session
// had under way (typing, key taps, a pending load, the tape's cue) go back with each state.
#pragma once

#include "machine/state_history.h"

#include <cstdint>

struct Session;

struct RewindHistory {
    StateHistory states;
    bool held = false;
    int slotsToStep = 0; // frames' slots until the next step back
};

// Forgets the history and keeps the given seconds from now on (0: none).
void startRewind(RewindHistory& rewind, int seconds);
// After each frame, counted from 0: keeps the state when one is due.
void keepRewindState(RewindHistory& rewind, const Session& s, int64_t frame);
// The rewind key's press and release.
void holdRewind(RewindHistory& rewind, bool held);

enum class RewindStep : uint8_t {
    NOT_HELD, // the frame runs as usual
    WAITING,  // the key is held: no frame runs, the picture stays
    STEPPED,  // the key is held and the machine went back one kept state
};
// Instead of a frame while the key is held: steps back when a step is due. The front end still
// waits for the frame's slot and shows the picture.
RewindStep rewindInsteadOfFrame(RewindHistory& rewind, Session& s);
