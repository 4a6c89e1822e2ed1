/*
 * Writes a run's input to a file line by line and plays such a file back. Recorder and replayer
 * both live in desktop and number frames by desktop.frameRun.framesDone. startInputRecording comes
 * first, since without an open file the other recorder functions do nothing; finishInputRecording
 * adds the end line and reports the first write error. For a replay, startReplay parses the
 * recording and completes the options before the run, then replayFrameInput hands out the events
 * ahead of each frame.
 */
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

// Only the first failure is kept: once error is set nothing more is written, and
// finishInputRecording hands it on.
void writeLine(const std::string& line) {
    if (desktop.recorder.file == nullptr || !desktop.recorder.error.empty() || line.empty()) return;
    if (std::fwrite(line.data(), 1, line.size(), desktop.recorder.file) != line.size())
        desktop.recorder.error = desktop.recorder.path + ": " + std::strerror(errno);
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
    desktop.recorder = InputRecorderFile{};
    if (options.recordInputPath.empty()) return true;
    const std::string& path = options.recordInputPath;
    const std::string& fromState = options.stateInPath;
    desktop.recorder.file = std::fopen(path.c_str(), "wb");
    if (desktop.recorder.file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    desktop.recorder.path = path;
    startInputRecorder(desktop.recorder.lines, desktop.session.machine);
    writeLine(inputRecordingHead(fromState));
    return true;
}

bool inputRecordingOn() {
    return desktop.recorder.file != nullptr;
}

void recordInputEvent(InputKind kind, const std::string& name) {
    if (desktop.recorder.file == nullptr) return;
    InputEvent event;
    event.frame = desktop.frameRun.framesDone;
    event.kind = kind;
    event.name = name;
    writeLine(inputEventLine(event));
}

// After frame 0 framesDone is 1, so the input just used is written under 0. recordInputEvent takes
// the count as it stands, because its event belongs to the frame still to come.
void recordFrameInput() {
    if (desktop.recorder.file == nullptr) return;
    // Called after the frame has been counted.
    writeLine(
        frameInputLines(desktop.recorder.lines, desktop.frameRun.framesDone - 1, desktop.session.machine));
}

bool finishInputRecording(std::string& error) {
    if (desktop.recorder.file == nullptr) return true;
    writeLine(inputRecordingEnd(desktop.frameRun.framesDone));
    // fclose writes out what stdio still buffers, so a full disk may show only here; an earlier
    // error takes precedence.
    if (std::fclose(desktop.recorder.file) != 0 && desktop.recorder.error.empty())
        desktop.recorder.error = desktop.recorder.path + ": " + std::strerror(errno);
    desktop.recorder.file = nullptr;
    error = desktop.recorder.error;
    return error.empty();
}

// The user's options win: with frameLimit 0 a recording of 500 frames sets the limit to 500, while
// a given 200 stays. Both options are filled in before the tape check, which reads them.
bool startReplay(HostOptions& options, std::string& error) {
    desktop.replayer = InputReplayer{};
    if (options.replayPath.empty()) return true;
    InputRecording& recording = desktop.replayer.replay.recording;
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
    desktop.replayer.on = true;
    return true;
}

bool replaying() {
    return desktop.replayer.on;
}

// The callback handles the kinds that need the host's own loaders or tape control and accepts the
// others. It captures error by reference, so the reason for a failed load reaches the caller.
bool replayFrameInput(std::string& error) {
    return replayFrameEvents(desktop.replayer.replay, desktop.frameRun.framesDone, desktop.session.machine,
                             [&error](const InputEvent& event) {
                                 switch (event.kind) {
                                 case InputKind::Load:
                                     return loadVzFile(desktop.session.machine, event.name, error);
                                 case InputKind::Tape: restartTape(); return true;
                                 case InputKind::State: return loadHostState(event.name, error);
                                 default: return true;
                                 }
                             });
}
