#include "host/sound_and_tape.h"

#include "host/audio_output.h"
#include "host/frame_loop.h"
#include "host/input_recording.h"
#include "host/tape_reader.h"
#include "host/wav_writer.h"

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
};

SoundAndTape sound;
CassettePlayer tapePlayer;
TapeLevels tapeLevels; // the player's source

void report(OutputFile& file) {
    if (file.reported) return;
    file.reported = true;
    std::fprintf(stderr, "pelmo: %s\n", file.writer.error.c_str());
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
    sound.playing = startAudioOutput(notice);
    if (!sound.playing) std::fprintf(stderr, "pelmo: %s\n", notice.c_str());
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

TapePosition tapePosition() {
    return {sound.tapePath, sound.tapeGiven && tapePlayer.playing, tapePlayer.startTime,
            sound.record.samples};
}

void setTapePosition(const TapePosition& position) {
    sound.record.samples = position.recordedSamples;
    // A state saved without a tape leaves this run's tape to the schedule.
    if (!sound.tapeGiven || position.tapeName.empty()) return;
    sound.tapeStarted = true;
    tapePlayer.playing = position.playing;
    tapePlayer.startTime = position.startTime;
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
