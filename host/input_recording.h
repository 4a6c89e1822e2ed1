// The desktop's input recording and replay (session/input_recording.h has the format): --record-input
// writes the run's recording to its file, --replay reads one and feeds it back.
#pragma once

#include "host/host_options.h"
#include "session/input_recording.h"

#include <string>

// The recording file at path, read whole and parsed.
bool readInputRecording(const std::string& path, InputRecording& recording, std::string& error);

// The recorder of the running host: opened at the start of a run, it writes each event as it
// comes. False with error naming the file when it cannot be created or written.
bool startInputRecording(const HostOptions& options, std::string& error);
bool inputRecordingOn();
// An event between frames, at the frame about to run; and after each frame, its keyboard rows and
// the joysticks it held.
void recordInputEvent(InputKind kind, const std::string& name = {});
void recordFrameInput();
// Writes the end line and closes the file; true when there was nothing to write or all went well.
// A recording stopped early (a rewind in the window) ends at the frame it stopped at.
bool finishInputRecording(std::string& error);

// The replayer: the events of a recording, given before the frames they belong to. Reading
// --replay before the run sets it up and fills in what the recording says of the run: the state
// it starts from and, without --frames, its length. False with error when it does not read.
bool startReplay(HostOptions& options, std::string& error);
bool replaying();
// Plays the events of the frame about to run and sets its keyboard rows and joysticks. False with error when
// a program or state file of the recording does not load.
bool replayFrameInput(std::string& error);
