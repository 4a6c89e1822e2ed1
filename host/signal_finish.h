// SIGINT, SIGTERM and SIGHUP end a run as its normal end does: the sound and record files get
// their headers, the screenshot is written, and then the process ends by the same signal, so that
// a shell or a script sees the status it expects.
#pragma once

// Notes these signals from now on instead of ending at once.
void catchStopSignals();

// The signal that asked the run to end; 0 while none has come.
int pendingStopSignal();

// In the window: makes a stop signal quit the event loop, modal dialogs included.
void quitEventLoopOnStopSignal();

// When a stop signal came, ends the process by it with its default action; else returns.
void endByPendingSignal();
