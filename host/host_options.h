// Pelmo's command line. With no arguments the emulator behaves as the plain desktop program: a
// window, "vzrom.v20" and "vz200.fnt" from the working directory, no program loaded.
#pragma once

#include "host/debug_options.h"
#include "host/host_options_table.h"
#include "session/hardware_choice.h"

#include <cstdint>
#include <string>

struct HostOptions {
    std::string programFile; // loaded once the machine has booted; empty: none
    std::string romPath = "vzrom.v20";
    std::string fontPath = "vz200.fnt";
    bool romNamed = false;            // --rom given: that file only, no search of the data folders
    bool fontNamed = false;           // --font given: the same
    std::string typedText;            // keys to type on the emulated keyboard; '\n' is RETURN
    std::string screenshotPath;       // PNG of the last frame, written at the end; empty: none
    std::string screenTextPath;       // the screen as UTF-8 text (machine/screen_text.h), written at the end
    std::string soundOutPath;         // the speaker as 16-bit mono 44100 Hz WAV; empty: none
    std::string tapePath;             // recording played into the cassette input; empty: none
    std::string printerPath;          // the printer's output as text (printer_output.h); empty: no printer
    std::string recordPath;           // the cassette output as 8-bit mono 22050 Hz WAV; empty: none
    int tapeRate = DEFAULT_TAPE_RATE; // sample rate of a raw .pcm tape
    bool tapeRateGiven = false;
    bool sound = false;                              // play the speaker through the default audio output
    int loadAfterFrames = DEFAULT_LOAD_AFTER_FRAMES; // 0 by default when the run starts from a state
    int typeDelayFrames = 0;                         // frames from the load to the first typed key
    std::string stateInPath;                         // the state (.vzs) the run starts from; empty: power-on
    std::string stateOutPath;                        // the state written at the end of the run; empty: none
    std::string recordInputPath; // the run's input, written as it comes (input_recording.h)
    std::string replayPath;      // a recording whose input the run takes instead of keys and schedule
    int rewindSeconds = DEFAULT_REWIND_SECONDS; // the window's rewind history (rewind.h); 0: none
    int64_t frameLimit = 0;                     // end after this many frames; 0: run until the window closes
    int scale = 0;                              // whole-number window scale; 0: chosen from the screen
    bool headless = false;
    HardwareChoice hardware; // extended graphics, joysticks, field sync, memory, speaker rule
    bool noSettings = false; // --no-settings: the settings file is neither read nor written
    bool pacingSpin = false; // --pacing spin: busy-wait the whole wait for each frame's slot
    DebugOptions debug;      // --break, --trace, --symbols and the like
};

enum class OptionsOutcome { Run, Help, Version, Error };

// Parses argv[1..argc-1]. On Error, message says what is wrong (without the program name).
OptionsOutcome parseHostOptions(int argc, const char* const* argv, HostOptions& options,
                                std::string& message);

// A tape file named *.pcm (any case) holds raw 8-bit unsigned samples without a header.
bool isRawTape(const std::string& path);

// The text --help prints, laid out from HOST_OPTIONS.
const char* usageText();

// Exit codes beyond the window's own 1 (normal end) and -1 (start-up failed).
constexpr int EXIT_DONE = 0; // --help, --version, or a headless run that ended
constexpr int EXIT_WINDOW_CLOSED = 1;
constexpr int EXIT_USAGE = 2;       // unknown option or bad value
constexpr int EXIT_LOAD_FAILED = 3; // the program file, --state-in state or --replay recording did not load
constexpr int EXIT_SCREENSHOT_FAILED = 4; // the --screenshot or --screen-text file could not be written
constexpr int EXIT_SOUND_FILE_FAILED = 5; // a --tape, --sound-out, --record, --printer or --trace file failed
constexpr int EXIT_BREAK = 6;             // headless: a breakpoint ended the run (--on-break exit)
constexpr int EXIT_STATE_FAILED = 7;      // the --state-out or --record-input file could not be written
constexpr int EXIT_START_FAILED = -1;
