#include "host/sound_and_tape.h"

#include "host/audio_output.h"
#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/notices.h"
#include "host/tape_reader.h"
#include "host/wav_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

struct OutputFile {
    WavWriter writer;
    bool reported = false; // its failure is on stderr already
    int64_t samples = 0;   // samples since power-on, for a saved state: the file's and a state's before it
};

struct SoundAndTape {
    OutputFile soundOut;
    OutputFile record;
    bool playing = false; // --sound found an audio output
    bool tapeGiven = false;
    bool tapeStarted = false;
    std::string tapePath;
    int64_t tapeStoppedAt = 0; // T-states into the recording where a stopped tape stands
};

SoundAndTape sound;
CassettePlayer tapePlayer;
TapeLevels tapeLevels; // the player's source

void report(OutputFile& file) {
    if (file.reported) return;
    file.reported = true;
    showNotice(file.writer.error);
}

template <typename Sample> void write(OutputFile& file, const Sample* samples, int32_t count) {
    file.samples += count;
    if (file.writer.file != nullptr && !writeWav(file.writer, samples, count)) report(file);
}

void takeSpeaker(void*, const int16_t* samples, int32_t count) {
    write(sound.soundOut, samples, count);
    if (sound.playing) pushAudio(samples, count);
}

void takeCassette(void*, const uint8_t* samples, int32_t count) {
    write(sound.record, samples, count);
}

void connectSpeaker() {
    const bool wanted = sound.playing || sound.soundOut.writer.file != nullptr;
    hostMachine.host.speakerSamples = wanted ? takeSpeaker : nullptr;
}

int64_t tapeElapsed() {
    return tapePlayer.playing ? machineTime(hostMachine) - tapePlayer.startTime : sound.tapeStoppedAt;
}

} // namespace

bool startSoundAndTape(const HostOptions& options, std::string& error) {
    sound = SoundAndTape{};
    MachineHost& host = hostMachine.host;
    host.speakerSamples = nullptr;
    host.cassetteSamples = nullptr;
    host.cassetteIn = nullptr;
    tapePlayer = CassettePlayer{};
    closeTape(tapeLevels);
    if (!options.tapePath.empty()) {
        if (!openTape(options.tapePath, options.tapeRate, tapeLevels, error)) return false;
        tapePlayer.source = tapeSource(tapeLevels);
        tapePlayer.sampleRate = static_cast<int32_t>(tapeLevels.recording.sampleRate);
        sound.tapeGiven = true;
        sound.tapePath = options.tapePath;
    }
    if (!options.soundOutPath.empty() &&
        !openWav16(sound.soundOut.writer, options.soundOutPath, SPEAKER_SAMPLE_RATE)) {
        error = sound.soundOut.writer.error;
        closeTape(tapeLevels);
        return false;
    }
    if (!options.recordPath.empty() &&
        !openWav8(sound.record.writer, options.recordPath, CASSETTE_OUT_SAMPLE_RATE)) {
        error = sound.record.writer.error;
        closeWav(sound.soundOut.writer);
        closeTape(tapeLevels);
        return false;
    }
    if (options.sound || !options.soundOutPath.empty()) host.speakerSamples = takeSpeaker;
    if (!options.recordPath.empty()) host.cassetteSamples = takeCassette;
    if (sound.tapeGiven) host.cassetteIn = &tapePlayer;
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
    tapePlayer = CassettePlayer{};
    tapePlayer.source = tapeSource(tapeLevels);
    tapePlayer.sampleRate = static_cast<int32_t>(tapeLevels.recording.sampleRate);
    sound.tapeGiven = true;
    sound.tapeStarted = true; // the schedule of --tape does not start it: Play does
    sound.tapeStoppedAt = 0;
    sound.tapePath = path;
    hostMachine.host.cassetteIn = &tapePlayer;
    return true;
}

void ejectTape() {
    hostMachine.host.cassetteIn = nullptr;
    tapePlayer = CassettePlayer{};
    closeTape(tapeLevels);
    sound.tapeGiven = false;
    sound.tapeStoppedAt = 0;
}

bool tapeInserted() {
    return sound.tapeGiven;
}

void playTape() {
    if (!sound.tapeGiven || tapePlayer.playing) return;
    sound.tapeStarted = true;
    startCassette(tapePlayer, machineTime(hostMachine) - sound.tapeStoppedAt);
}

void stopTape() {
    if (!tapePlayer.playing) return;
    sound.tapeStoppedAt = tapeElapsed();
    tapePlayer.playing = false;
    tapePlayer.runBegin = tapePlayer.runEnd = 0;
}

void rewindTape() {
    sound.tapeStoppedAt = 0;
    if (tapePlayer.playing) startCassette(tapePlayer, machineTime(hostMachine));
}

TapePosition tapePosition() {
    TapePosition position{tapePlayer.playing, 0.0, 0.0};
    if (!sound.tapeGiven || tapePlayer.sampleRate <= 0) return position;
    position.length = static_cast<double>(tapeLevels.recording.frames) / tapePlayer.sampleRate;
    position.seconds =
        std::clamp(static_cast<double>(tapeElapsed()) / T_STATES_PER_SECOND, 0.0, position.length);
    return position;
}

bool startRecording(const std::string& path, std::string& error) {
    if (sound.record.writer.file != nullptr) {
        error = "a recording runs already: " + sound.record.writer.path;
        return false;
    }
    sound.record = OutputFile{};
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

bool tapeWaitingToStart() {
    return sound.tapeGiven && !sound.tapeStarted;
}

void restartTape() {
    if (!sound.tapeGiven) return;
    sound.tapeStarted = true;
    startCassette(tapePlayer, machineTime(hostMachine));
    recordInputEvent(InputKind::Tape);
}

// A stopped tape is saved as the start it would have if it played on from where it stands.
CassettePosition cassettePosition() {
    const bool playing = sound.tapeGiven && tapePlayer.playing;
    const int64_t start = playing ? tapePlayer.startTime : machineTime(hostMachine) - sound.tapeStoppedAt;
    return {sound.tapeGiven ? sound.tapePath : std::string(), playing, start, sound.record.samples};
}

void setCassettePosition(const CassettePosition& position) {
    sound.record.samples = position.recordedSamples;
    // A state saved without a tape leaves this run's tape to the schedule.
    if (!sound.tapeGiven || position.tapeName.empty()) return;
    sound.tapeStarted = true;
    tapePlayer.playing = position.playing;
    tapePlayer.startTime = position.startTime;
    sound.tapeStoppedAt = position.playing ? 0 : machineTime(hostMachine) - position.startTime;
    // The run of levels the player looked at last belongs to the old position.
    tapePlayer.runBegin = tapePlayer.runEnd = 0;
}

bool soundFileFailed() {
    return sound.soundOut.reported || sound.record.reported;
}

bool finishSoundAndTape() {
    if (sound.playing) stopAudioOutput();
    sound.playing = false;
    hostMachine.host.speakerSamples = nullptr;
    hostMachine.host.cassetteSamples = nullptr;
    hostMachine.host.cassetteIn = nullptr;
    // A program that never drove the cassette output leaves a WAV of no samples: kept, since it
    // is a true recording, but said, since it looks like a failure.
    if (sound.record.writer.file != nullptr && sound.record.writer.dataBytes == 0)
        std::fprintf(stderr, "pelmo: %s: nothing was recorded; the program never drove the cassette output\n",
                     sound.record.writer.path.c_str());
    closeTape(tapeLevels);
    tapePlayer = CassettePlayer{};
    bool good = true;
    for (OutputFile* file : {&sound.soundOut, &sound.record}) {
        if (!closeWav(file->writer)) {
            good = false;
            report(*file);
        }
    }
    return good;
}
