// Input recording and replay: --record-input writes what a run takes in from outside, frame by
// frame; --replay feeds it back so that the run happens again exactly, since everything else the
// machine does follows from its own T-states. The file is text, one line each:
//
//   pelmo-input 1                  the format and its version
//   from power-on                  or "from state NAME": the --state-in file the run began from
//   FRAME keys RRRRRRRRRRRRRRRR    the keyboard rows 0-7 (16 hex digits) the frame's scan gave,
//                                  written only when they differ from the frame before
//   FRAME joy JJJJ                 the joysticks' held inputs, 1 then 2 (2 hex digits each, JOY_*
//                                  bits of machine/joysticks.h), written only when they change
//   FRAME load NAME                a program file loaded before the frame
//   FRAME tape                     the --tape recording started from its beginning before it
//   FRAME state NAME               a state file loaded before it
//   end FRAMES                     the number of frames of the run
//
// FRAME counts the frames of the run from 0; lines come in frame order, and within a frame in
// the order the host acts (load, tape or state first, the keys and joysticks last). NAME runs to
// the end of the line.
#pragma once

#include "host/host_options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr char INPUT_RECORDING_MAGIC[] = "pelmo-input 1";
// A recording longer than this (about 20 hours of key changes every frame) is refused.
constexpr std::size_t INPUT_RECORDING_LIMIT = 64u << 20;

enum class InputKind { Keys, Joysticks, Load, Tape, State };

struct InputEvent {
    int64_t frame = 0;
    InputKind kind = InputKind::Keys;
    uint8_t rows[8]{}; // Keys; Joysticks has its two in rows[0] and rows[1]
    std::string name;  // Load and State
};

struct InputRecording {
    std::string fromState; // empty: from power-on
    std::vector<InputEvent> events;
    int64_t frames = 0;
};

// The file's text; false with error ("NAME:LINE: what is wrong") when any line is not as above.
bool parseInputRecording(std::string_view text, const std::string& name, InputRecording& recording,
                         std::string& error);
bool readInputRecording(const std::string& path, InputRecording& recording, std::string& error);
// One event's line, with its newline.
std::string inputEventLine(const InputEvent& event);

// The recorder of the running host: opened at the start of a run, it writes each event as it
// comes. False with error naming the file when it cannot be created or written.
bool startInputRecording(const HostOptions& options, std::string& error);
bool inputRecordingOn();
// An event between frames, at the frame about to run; and after each frame, its keyboard rows and
// the joysticks it held.
void recordInputEvent(InputKind kind, const std::string& name = {});
void recordFrameInput(const uint8_t* rows, const uint8_t* joysticks);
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
