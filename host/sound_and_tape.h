// The machine's speaker, cassette and printer on the host's side: --sound, --sound-out, --record,
// --tape and --printer (printer_output.h) connected to the machine's host callbacks, the tape's start by the
// schedule of the run, F9, and the end of the run, which closes the files.
#pragma once

#include "host/host_options.h"
#include "session/session.h"

#include <cstdint>
#include <string>

// Opens the files the options name and reads the tape. False with error naming the file when one
// cannot be created or read; nothing is connected then.
bool startSoundAndTape(const HostOptions& options, std::string& error);

// --sound: opens the audio output. Without one, a one-line notice on stderr, and the run goes on
// silently. Needs a QApplication.
void startSoundPlayback(const HostOptions& options);

// Plays the tape from its beginning, from the emulated time now on (F9 and the replay), and
// records that it did.
void restartTape();

// The window's controls of the same things while the machine runs.

// Sound on and off: the speaker through the default audio output. False with notice set when
// there is no output to play on; the sound stays off then.
bool setSoundPlaying(bool on, std::string& notice);
bool soundPlaying();

// A recording put into the cassette player, stopped at its beginning: Play starts it. False with
// error naming the file when it cannot be read; the tape before stays in then.
bool insertTape(const std::string& path, int32_t rawRate, std::string& error);
void ejectTape();

// The cassette output into an 8-bit WAV file from now on, as --record does. False with error
// when the file cannot be created, or when a recording runs already.
bool startRecording(const std::string& path, std::string& error);
// Finishes the recording; false with error when a write or the close failed.
bool stopRecording(std::string& error);
bool recordingTape();

// True once writing a --sound-out, --record or --printer file has failed (the failure was reported).
bool soundFileFailed();

// Stops the audio output and closes the files. False when a write or the close failed; every
// failure is reported on stderr.
bool finishSoundAndTape();
