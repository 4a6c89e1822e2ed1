// Rewind in the window: the session's rewind history (session/rewind.h) of the last
// --rewind-seconds (DEFAULT_REWIND_SECONDS), stepped back through while the rewind key is held.
// A rewind ends an input recording, which could not replay it.
#pragma once

constexpr int REWIND_KEY = 0x01000035; // Qt::Key_F6: held, not a menu shortcut

// Forgets the history and keeps the given seconds from now on (0: none).
void setUpRewind(int seconds);
// After each frame of the window: keeps the state when one is due.
void keepRewindState();
// The rewind key's press and release.
void holdRewind(bool held);
// Instead of a frame while the key is held: steps back when a step is due, waits for the frame's
// slot and shows the picture. False when the key is not held (the frame runs as usual).
bool rewindInsteadOfFrame();
