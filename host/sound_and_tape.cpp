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

SoundAndTape& sound = desktop.sound;
TapeLevels& tapeLevels = desktop.sound.tapeLevels;

void report(OutputFile& file) {
    if (file.reported) return;
    file.reported = true;
    showNotice(file.writer.error);
}

template <typename Sample> void write(OutputFile& file, const Sample* samples, int32_t count) {
    if (file.writer.file != nullptr && !writeWav(file.writer, samples, count)) report(file);
}

void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    write(sound.soundOut, samples, count);
    if (sound.playing) pushAudio(samples, count);
}

// The count since the recording began goes into a saved state.
void takeCassette(void*, const uint8_t* samples, int32_t count) {
    hostSession.tape.recordedSamples += count;
    write(sound.record, samples, count);
}

void connectSpeaker() {
    const bool wanted = sound.playing || sound.soundOut.writer.file != nullptr;
    hostMachine.host.speakerSamples = wanted ? takeSpeaker : nullptr;
}

} // namespace

bool startSoundAndTape(const HostOptions& options, std::string& error) {
    ejectSessionTape(hostSession);
    closeTape(tapeLevels);
    sound = SoundAndTape{};
    MachineHost& host = hostMachine.host;
    host.speakerSamples = nullptr;
    host.cassetteSamples = nullptr;
    hostSession.tape.recordedSamples = 0;
    // The --tape recording waits for the boot schedule to start it.
    if (!options.tapePath.empty()) {
        if (!insertTape(options.tapePath, options.tapeRate, error)) return false;
        cueSessionTape(hostSession, TapeCue::SCHEDULE);
    }
    if (!options.soundOutPath.empty() &&
        !openWav16(sound.soundOut.writer, options.soundOutPath, SPEAKER_SAMPLE_RATE)) {
        error = sound.soundOut.writer.error;
        ejectTape();
        return false;
    }
    if (!options.recordPath.empty() &&
        !openWav8(sound.record.writer, options.recordPath, CASSETTE_OUT_SAMPLE_RATE)) {
        error = sound.record.writer.error;
        closeWav(sound.soundOut.writer);
        ejectTape();
        return false;
    }
    if (!options.printerPath.empty() && !startPrinter(options.printerPath, error)) {
        closeWav(sound.record.writer);
        closeWav(sound.soundOut.writer);
        ejectTape();
        return false;
    }
    if (options.sound || !options.soundOutPath.empty()) host.speakerSamples = takeSpeaker;
    if (!options.recordPath.empty()) host.cassetteSamples = takeCassette;
    return true;
}

void startSoundPlayback(const HostOptions& options) {
    if (!options.sound) return;
    std::string notice;
    if (!setSoundPlaying(true, notice)) showNotice(notice);
}

bool setSoundPlaying(bool on, std::string& notice) {
    if (on != sound.playing) {
        if (on) {
            sound.playing = startAudioOutput(notice);
        } else {
            stopAudioOutput();
            sound.playing = false;
        }
        connectSpeaker();
    }
    return sound.playing == on;
}

bool soundPlaying() {
    return sound.playing;
}

bool insertTape(const std::string& path, int32_t rawRate, std::string& error) {
    TapeLevels opened;
    if (!openTape(path, rawRate, opened, error)) return false;
    closeTape(tapeLevels);
    tapeLevels = std::move(opened);
    insertTapeSource(hostSession, tapeSource(tapeLevels),
                     static_cast<int32_t>(tapeLevels.recording.sampleRate), tapeLevels.recording.frames, path,
                     TapeCue::NONE);
    return true;
}

void ejectTape() {
    ejectSessionTape(hostSession);
    closeTape(tapeLevels);
}

bool tapeInserted() {
    return hostSession.tape.inserted;
}

TapePosition tapePosition() {
    return sessionTapePlace(hostSession);
}

bool startRecording(const std::string& path, std::string& error) {
    if (sound.record.writer.file != nullptr) {
        error = "a recording runs already: " + sound.record.writer.path;
        return false;
    }
    sound.record = OutputFile{};
    hostSession.tape.recordedSamples = 0;
    if (!openWav8(sound.record.writer, path, CASSETTE_OUT_SAMPLE_RATE)) {
        error = sound.record.writer.error;
        return false;
    }
    hostMachine.host.cassetteSamples = takeCassette;
    return true;
}

bool stopRecording(std::string& error) {
    hostMachine.host.cassetteSamples = nullptr;
    const bool good = closeWav(sound.record.writer);
    if (!good) error = sound.record.writer.error;
    sound.record.reported = true; // shown to the user by the caller
    return good;
}

bool recordingTape() {
    return sound.record.writer.file != nullptr;
}

void restartTape() {
    if (!hostSession.tape.inserted) return;
    restartSessionTape(hostSession);
    recordInputEvent(InputKind::Tape);
}

bool soundFileFailed() {
    return sound.soundOut.reported || sound.record.reported || printerFailed();
}

bool finishSoundAndTape() {
    if (sound.playing) stopAudioOutput();
    sound.playing = false;
    hostMachine.host.speakerSamples = nullptr;
    hostMachine.host.cassetteSamples = nullptr;
    // A program that never drove the cassette output leaves a WAV of no samples: kept, since it
    // is a true recording, but said, since it looks like a failure.
    if (sound.record.writer.file != nullptr && sound.record.writer.dataBytes == 0)
        std::fprintf(stderr, "pelmo: %s: nothing was recorded; the program never drove the cassette output\n",
                     sound.record.writer.path.c_str());
    ejectTape();
    bool good = true;
    for (OutputFile* file : {&sound.soundOut, &sound.record}) {
        if (!closeWav(file->writer)) {
            good = false;
            report(*file);
        }
    }
    std::string printerError;
    if (!stopPrinter(printerError)) {
        good = false;
        if (!printerError.empty()) showNotice(printerError);
    }
    return good;
}
