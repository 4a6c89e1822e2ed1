// One frame of the emulated machine, from keyboard scan to the picture, and the schedule of a
// run around it: the program file and the typed text given on the command line come in once the
// machine has booted (the session's boot schedule), and --frames ends the run.
#pragma once

#include "host/desktop_host.h"
#include "host/host_options.h"
#include "host/pacing.h"
#include "machine/vz_machine.h"
#include "session/session.h"

#include <chrono>
#include <cstdint>
#include <string>

// Gives the session the boot schedule of the options (a --tape waiting for its start plays after
// the typed text) and the machine, when paced, the wait for the frame's slot; the clock of the
// pacing is set up by initPacing.
void setUpFrameRun(const HostOptions& options, bool paced);

// The typed key for this frame, the machine's frame (runMachineFrame, or the debugger's watched
// frame; the keyboard is scanned only while desktop.appActive), then the end of the keyboard source's
// scan and the frame's notices. False when the debugger stopped the machine inside the frame or
// holds it stopped.
bool frameStep();

// The load, the typing and the tape's start due before this frame, then frameStep and the open
// ROM's trap notice. False when the program file of the command line failed to load (error says
// why); the frame has run all the same.
bool runScheduledFrame(std::string& error);

bool frameLimitReached();

// Machine / Speed: frames at percent of the machine's own pace (100, 200, 400), or 0 for as
// fast as they run. Only a paced run (the window) has a pace to change.
void setFrameSpeed(int percent);
int frameSpeed();

// "pelmo: N frames from HH:MM:SS.mmm to HH:MM:SS.mmm UTC, S s, R frames per second" on stderr.
void reportFrameRate();

// The end of a run: the frame rate when --frames was given, the --state-out file, the sound and
// tape files closed, then the --screenshot file. Returns exitCode, EXIT_SCREENSHOT_FAILED when the
// screenshot cannot be written, or else EXIT_SOUND_FILE_FAILED when a sound or record file failed,
// or else EXIT_STATE_FAILED when the state could not be written.
int finishFrameRun(const HostOptions& options, int exitCode);
