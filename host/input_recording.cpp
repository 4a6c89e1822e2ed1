#include "host/input_recording.h"

#include "host/frame_loop.h"
#include "host/sound_and_tape.h"
#include "host/state_files.h"
#include "machine/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

InputRecorderFile& recorder = desktop.recorder;
InputReplayer& replayer = desktop.replayer;

void writeLine(const std::string& line) {
    if (recorder.file == nullptr || !recorder.error.empty() || line.empty()) return;
    if (std::fwrite(line.data(), 1, line.size(), recorder.file) != line.size())
        recorder.error = recorder.path + ": " + std::strerror(errno);
}

} // namespace

bool readInputRecording(const std::string& path, InputRecording& recording, std::string& error) {
    std::string text;
    if (!readRegularFile(path, INPUT_RECORDING_LIMIT, text, error)) return false;
    if (text.size() > INPUT_RECORDING_LIMIT) {
        error = path + ": more than " + std::to_string(INPUT_RECORDING_LIMIT) +
                " bytes, too large for a recording";
        return false;
    }
    return parseInputRecording(text, path, recording, error);
}

bool startInputRecording(const HostOptions& options, std::string& error) {
    recorder = InputRecorderFile{};
    if (options.recordInputPath.empty()) return true;
    const std::string& path = options.recordInputPath;
    const std::string& fromState = options.stateInPath;
    recorder.file = std::fopen(path.c_str(), "wb");
    if (recorder.file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    recorder.path = path;
    startInputRecorder(recorder.lines, hostMachine);
    writeLine(inputRecordingHead(fromState));
    return true;
}

bool inputRecordingOn() {
    return recorder.file != nullptr;
}

void recordInputEvent(InputKind kind, const std::string& name) {
    if (recorder.file == nullptr) return;
    InputEvent event;
    event.frame = frameRun.framesDone;
    event.kind = kind;
    event.name = name;
    writeLine(inputEventLine(event));
}

void recordFrameInput() {
    if (recorder.file == nullptr) return;
    // Called after the frame has been counted.
    writeLine(frameInputLines(recorder.lines, frameRun.framesDone - 1, hostMachine));
}

bool finishInputRecording(std::string& error) {
    if (recorder.file == nullptr) return true;
    writeLine(inputRecordingEnd(frameRun.framesDone));
    if (std::fclose(recorder.file) != 0 && recorder.error.empty())
        recorder.error = recorder.path + ": " + std::strerror(errno);
    recorder.file = nullptr;
    error = recorder.error;
    return error.empty();
}

bool startReplay(HostOptions& options, std::string& error) {
    replayer = InputReplayer{};
    if (options.replayPath.empty()) return true;
    InputRecording& recording = replayer.replay.recording;
    if (!readInputRecording(options.replayPath, recording, error)) return false;
    if (options.stateInPath.empty()) options.stateInPath = recording.fromState;
    if (options.frameLimit == 0) options.frameLimit = recording.frames;
    // The recording starts the tape, not the schedule: a --tape it never starts would stay
    // silent. A run from a state may play the state's tape without a line of its own.
    if (!options.tapePath.empty() && options.stateInPath.empty()) {
        if (!replayStartsTape(recording, options.frameLimit)) {
            error = options.replayPath + ": the replay never starts the tape " + options.tapePath +
                    ": the recording has no 'tape' line before frame " + std::to_string(options.frameLimit);
            return false;
        }
    }
    replayer.on = true;
    return true;
}

bool replaying() {
    return replayer.on;
}

bool replayFrameInput(std::string& error) {
    return replayFrameEvents(replayer.replay, frameRun.framesDone, hostMachine,
                             [&error](const InputEvent& event) {
                                 switch (event.kind) {
                                 case InputKind::Load: return loadVzFile(hostMachine, event.name, error);
                                 case InputKind::Tape: restartTape(); return true;
                                 case InputKind::State: return loadHostState(event.name, error);
                                 default: return true;
                                 }
                             });
}
