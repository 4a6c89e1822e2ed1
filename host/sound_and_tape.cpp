/*
 * Connects the emulated machine's speaker and cassette callbacks to the audio output and WAV
 * files, and a tape file to the session's cassette input. The state is in the global desktop:
 * desktop.sound owns the writers and the open tape, while desktop.session holds a source that
 * points into that tape. The session must therefore let go of a tape before it is closed.
 * startSoundAndTape comes first and resets everything, the window's controls then change single
 * parts, and finishSoundAndTape disconnects the callbacks before it closes the files.
 */
#include "host/sound_and_tape.h"

#include "host/audio_output.h"
#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/notices.h"
#include "host/printer_output.h"
#include "host/tape_reader.h"
#include "host/wav_writer.h"

#include <cstdio>

namespace {

// Shows a file's error once, since a failed file may go on failing with each further block of
// samples. A fresh OutputFile clears the mark.
void report(OutputFile& file) {
    if (file.reported) return;
    file.reported = true;
    showNotice(file.writer.error);
}

// A writer without an open file is passed over, so the callbacks can call this without knowing
// which outputs are in use.
template <typename Sample> void write(OutputFile& file, const Sample* samples, int32_t count) {
    if (file.writer.file != nullptr && !writeWav(file.writer, samples, count)) report(file);
}

void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    write(desktop.sound.soundOut, samples, count);
    if (desktop.sound.playing) pushAudio(samples, count);
}

// The count since the recording began goes into a saved state.
void takeCassette(void*, const uint8_t* samples, int32_t count) {
    desktop.session.tape.recordedSamples += count;
    write(desktop.sound.record, samples, count);
}

// One callback serves both the sound file and the audio output, so it must stay while either needs
// it. With neither, the machine gets a null callback.
void connectSpeaker() {
    const bool wanted = desktop.sound.playing || desktop.sound.soundOut.writer.file != nullptr;
    desktop.session.machine.host.speakerSamples = wanted ? takeSpeaker : nullptr;
}

} // namespace

bool startSoundAndTape(const HostOptions& options, std::string& error) {
    // The session's source reads through a pointer to tapeLevels, so it is taken out before the
    // levels are closed and replaced.
    ejectSessionTape(desktop.session);
    closeTape(desktop.sound.tapeLevels);
    desktop.sound = SoundAndTape{};
    MachineHost& host = desktop.session.machine.host;
    host.speakerSamples = nullptr;
    host.cassetteSamples = nullptr;
    desktop.session.tape.recordedSamples = 0;
    // The --tape recording waits for the boot schedule to start it.
    if (!options.tapePath.empty()) {
        // Each later step that fails undoes the ones before it, so a false return leaves no tape
        // in and no file open from this call.
        if (!insertTape(options.tapePath, options.tapeRate, error)) return false;
        cueSessionTape(desktop.session, TapeCue::SCHEDULE);
    }
    if (!options.soundOutPath.empty() &&
        !openWav16(desktop.sound.soundOut.writer, options.soundOutPath, SPEAKER_SAMPLE_RATE)) {
        error = desktop.sound.soundOut.writer.error;
        ejectTape();
        return false;
    }
    if (!options.recordPath.empty() &&
        !openWav8(desktop.sound.record.writer, options.recordPath, CASSETTE_OUT_SAMPLE_RATE)) {
        error = desktop.sound.record.writer.error;
        closeWav(desktop.sound.soundOut.writer);
        ejectTape();
        return false;
    }
    if (!options.printerPath.empty() && !startPrinter(options.printerPath, error)) {
        closeWav(desktop.sound.record.writer);
        closeWav(desktop.sound.soundOut.writer);
        ejectTape();
        return false;
    }
    // The callbacks are set last, after every step that can fail. With only --sound nothing plays
    // yet: setSoundPlaying starts the output and then decides again whether the callback is
    // needed.
    if (options.sound || !options.soundOutPath.empty()) host.speakerSamples = takeSpeaker;
    if (!options.recordPath.empty()) host.cassetteSamples = takeCassette;
    return true;
}

void startSoundPlayback(const HostOptions& options) {
    if (!options.sound) return;
    std::string notice;
    if (!setSoundPlaying(true, notice)) showNotice(notice);
}

// Asking for the state already in force changes nothing and returns true. If the output does not
// start, playing stays false and the result is false, but a sound file goes on receiving samples.
bool setSoundPlaying(bool on, std::string& notice) {
    if (on != desktop.sound.playing) {
        if (on) {
            desktop.sound.playing = startAudioOutput(notice);
        } else {
            stopAudioOutput();
            desktop.sound.playing = false;
        }
        connectSpeaker();
    }
    return desktop.sound.playing == on;
}

bool soundPlaying() {
    return desktop.sound.playing;
}

bool insertTape(const std::string& path, int32_t rawRate, std::string& error) {
    // Opened into a local first, so that a file that cannot be read leaves the present tape
    // untouched.
    TapeLevels opened;
    if (!openTape(path, rawRate, opened, error)) return false;
    closeTape(desktop.sound.tapeLevels);
    desktop.sound.tapeLevels = std::move(opened);
    // The source keeps the address it is given, so it is made from the member after the move and
    // not from opened, which ends with this function.
    insertTapeSource(desktop.session, tapeSource(desktop.sound.tapeLevels),
                     static_cast<int32_t>(desktop.sound.tapeLevels.recording.sampleRate),
                     desktop.sound.tapeLevels.recording.frames, path, TapeCue::NONE);
    return true;
}

void ejectTape() {
    ejectSessionTape(desktop.session);
    closeTape(desktop.sound.tapeLevels);
}

bool startRecording(const std::string& path, std::string& error) {
    if (desktop.sound.record.writer.file != nullptr) {
        error = "a recording runs already: " + desktop.sound.record.writer.path;
        return false;
    }
    // A new OutputFile drops the last recording's error and reported mark.
    desktop.sound.record = OutputFile{};
    desktop.session.tape.recordedSamples = 0;
    if (!openWav8(desktop.sound.record.writer, path, CASSETTE_OUT_SAMPLE_RATE)) {
        error = desktop.sound.record.writer.error;
        return false;
    }
    desktop.session.machine.host.cassetteSamples = takeCassette;
    return true;
}

bool stopRecording(std::string& error) {
    // Disconnected before the close, so no samples arrive for a file being finished.
    desktop.session.machine.host.cassetteSamples = nullptr;
    const bool good = closeWav(desktop.sound.record.writer);
    if (!good) error = desktop.sound.record.writer.error;
    desktop.sound.record.reported = true; // shown to the user by the caller
    return good;
}

bool recordingTape() {
    return desktop.sound.record.writer.file != nullptr;
}

void restartTape() {
    // Without a tape there is nothing to restart, and no event is recorded either.
    if (!desktop.session.tape.inserted) return;
    restartSessionTape(desktop.session);
    recordInputEvent(InputKind::Tape);
}

bool soundFileFailed() {
    return desktop.sound.soundOut.reported || desktop.sound.record.reported || printerFailed();
}

bool finishSoundAndTape() {
    // The output is stopped and both callbacks are cleared before any file is closed.
    if (desktop.sound.playing) stopAudioOutput();
    desktop.sound.playing = false;
    desktop.session.machine.host.speakerSamples = nullptr;
    desktop.session.machine.host.cassetteSamples = nullptr;
    // A program that never drove the cassette output leaves a WAV of no samples: kept, since it
    // is a true recording, but said, since it looks like a failure.
    if (desktop.sound.record.writer.file != nullptr && desktop.sound.record.writer.dataBytes == 0)
        std::fprintf(stderr, "pelmo: %s: nothing was recorded; the program never drove the cassette output\n",
                     desktop.sound.record.writer.path.c_str());
    ejectTape();
    bool good = true;
    // A failure does not end the loop: the other file and the printer are still closed, and good
    // remembers it.
    for (OutputFile* file : {&desktop.sound.soundOut, &desktop.sound.record}) {
        if (!closeWav(file->writer)) {
            good = false;
            report(*file);
        }
    }
    std::string printerError;
    if (!stopPrinter(printerError)) {
        good = false;
        // A printer failure without a text still makes the result false, but shows no notice.
        if (!printerError.empty()) showNotice(printerError);
    }
    return good;
}
