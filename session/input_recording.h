// Input recording and replay, for every front end: a recording holds what a run takes in from
// outside, frame by frame (the desktop's --record-input writes one, --replay feeds it back), so
// that the run happens again exactly, since everything else the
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

#include "machine/vz_machine.h"

#include <cstdint>
#include <functional>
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
// One event's line, with its newline.
std::string inputEventLine(const InputEvent& event);
// The first two lines, from power-on or from the state of that name.
std::string inputRecordingHead(const std::string& fromState);
// The end line of a recording of that many frames.
std::string inputRecordingEnd(int64_t frames);

// What the recorder has written last, so that a frame's keys and joysticks go in only when they change.
struct InputRecorder {
    uint8_t lastRows[8]{};
    uint8_t lastJoysticks[2]{};
};
// From the machine as it stands at the start of the recording.
void startInputRecorder(InputRecorder& recorder, const VzMachine& m);
// After a frame: the lines of its keyboard rows and joysticks that changed.
std::string frameInputLines(InputRecorder& recorder, int64_t frame, const VzMachine& m);

// The replay of a recording, event by event.
struct InputReplay {
    InputRecording recording;
    std::size_t next = 0;
};
// Whether the recording starts the tape before frame limit.
bool replayStartsTape(const InputRecording& recording, int64_t limit);
// Before the frame of that number: its keyboard rows and joysticks into the machine, and each other
// event (a load, the tape, a state) handed to act in order; false as soon as act fails.
bool replayFrameEvents(InputReplay& replay, int64_t frame, VzMachine& m,
                       const std::function<bool(const InputEvent&)>& act);
