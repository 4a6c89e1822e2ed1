// The desktop program's state as one record: the session it drives and the debugger's session on
// its machine, the run's frames and pacing, the rewind history, the sound and record files with
// the tape's reader, the input recording's file and the replay, and the options a Reset powers on
// with again. The window's Qt objects are the toolkit's and stay with the files that make them.
#pragma once

#include "host/host_options.h"
#include "host/pacing.h"
#include "host/tape_reader.h"
#include "host/wav_writer.h"
#include "session/debug_session.h"
#include "session/input_recording.h"
#include "session/rewind.h"
#include "session/session.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

struct FrameRun {
    PacingState pacing;
    bool paced = true; // false in the headless runner: frames as fast as they run
    int64_t framesDone = 0;
    int64_t frameLimit = 0; // 0: no limit
    int speedPercent = 100; // Machine / Speed
    std::chrono::steady_clock::time_point firstFrameStart;
    std::chrono::system_clock::time_point firstFrameWallClock;
};

struct OutputFile {
    WavWriter writer;
    bool reported = false; // its failure is on stderr already
};

struct SoundAndTape {
    OutputFile soundOut;
    OutputFile record;
    bool playing = false;  // --sound found an audio output
    TapeLevels tapeLevels; // the source of the session's tape
};

struct TraceFile {
    std::string path;
    std::FILE* file = nullptr; // open while the trace may still write
};

struct InputRecorderFile {
    std::FILE* file = nullptr;
    std::string path;
    std::string error; // the first failure
    InputRecorder lines;
};

struct InputReplayer {
    bool on = false;
    InputReplay replay;
};

struct DesktopHost {
    Session session;
    DebugSession debug;
    TraceFile trace;
    FrameRun frameRun;
    bool appActive = true; // the application is the active one; the keyboard is scanned only then
    RewindHistory rewind;
    SoundAndTape sound;
    InputRecorderFile recorder;
    InputReplayer replayer;
    HostOptions lastOptions;        // of the last power-on, for Machine / Reset
    bool tapePlacedByState = false; // the last state applied put the session's tape where it had it
};

extern DesktopHost desktop;
