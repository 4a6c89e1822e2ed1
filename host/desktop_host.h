// The desktop program's state as one record: the session it drives and the debugger's session on
// its machine, the run's frames and pacing, the rewind history, the sound and record files with
// the tape's reader, the input recording's file and the replay, the options a Reset powers on
// with again, and the window's parts: the Qt objects it reaches (Qt owns them), the
// audio output, the game controllers, the printer, the settings and the file dialogs' seams.
// What a signal handler touches stays outside it (signal_finish.cpp), as does the message
// handler Qt had before ours (main.cpp): neither belongs to a run.
#pragma once

#include "host/audio_output.h"
#include "host/file_choice.h"
#include "host/game_pad.h"
#include "host/host_options.h"
#include "host/joystick_input.h"
#include "host/load_command.h"
#include "host/notices.h"
#include "host/pacing.h"
#include "host/printer_output.h"
#include "host/settings_store.h"
#include "host/tape_reader.h"
#include "host/wav_writer.h"
#include "session/debug_session.h"
#include "session/input_recording.h"
#include "session/rewind.h"
#include "session/session.h"

#include <QPointer>
#include <QString>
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

class DebuggerWindow;
class FrameView;
class QDialog;
class QMainWindow;
class QTimer;

// The window's objects, made by the files that name them, and its small state.
struct DesktopWindow {
    QMainWindow* main = nullptr; // main_window.cpp; null before it opens and once it has gone
    FrameView* frameView = nullptr;
    QString titleProgram; // the file name of the program loaded last, or empty
    bool titlePaused = false;
    QPointer<QDialog> keyboard;         // keyboard_window.cpp, made when first asked for
    DebuggerWindow* debugger = nullptr; // debugger_window.cpp, while it is open
    bool debuggerHoldsFrames = false;
    QTimer* frameTimer = nullptr; // frame_timer.cpp
    int pauseDepth = 0;
    bool followsActivation = false; // window_run.cpp: connected to the application's state
    // The dialogs, replaced by the tests.
    FileChooser fileChooser = chooseWithFileDialog;
    ProgramFileChooser programFileChooser = chooseWithOpenDialog;
    QString programFileName; // the file chosen last; the chooser offers it again the next time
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
    bool romTrapTold = false;       // once per run: the first trap explains the rest
    DesktopWindow window;
    NoticeLine notices;
    AudioOutput audio;
    GamePads gamePads;
    JoystickFeed joystickFeed;
    PrinterFile printer;
    SettingsFile settings;
};

extern DesktopHost desktop;
