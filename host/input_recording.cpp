#include "host/input_recording.h"

#include "host/frame_loop.h"
#include "host/sound_and_tape.h"
#include "host/state_files.h"
#include "machine/joysticks.h"
#include "machine/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

struct Recorder {
    std::FILE* file = nullptr;
    std::string path;
    std::string error; // the first failure
    uint8_t lastRows[8]{};
    uint8_t lastJoysticks[2]{};
};

Recorder recorder;

struct Replayer {
    bool on = false;
    InputRecording recording;
    std::size_t next = 0;
};

Replayer replayer;

// A frame no later than any run reaches.
bool parseFrame(std::string_view text, int64_t& frame) {
    if (text.empty() || text.size() > 15) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return std::from_chars(text.data(), text.data() + text.size(), frame).ec == std::errc() &&
           frame <= FRAME_NUMBER_LIMIT;
}

// count bytes as two hex digits each.
bool parseHexBytes(std::string_view text, uint8_t* rows, int count) {
    if (text.size() != static_cast<std::size_t>(2 * count)) return false;
    for (int row = 0; row < count; ++row) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + 2 * row, text.data() + 2 * row + 2, value, 16);
        if (ec != std::errc() || end != text.data() + 2 * row + 2) return false;
        rows[row] = static_cast<uint8_t>(value);
    }
    return true;
}

void writeLine(const std::string& line) {
    if (recorder.file == nullptr || !recorder.error.empty()) return;
    if (std::fwrite(line.data(), 1, line.size(), recorder.file) != line.size())
        recorder.error = recorder.path + ": " + std::strerror(errno);
}

std::string hexBytes(const uint8_t* bytes, int count) {
    char hex[17];
    for (int i = 0; i < count; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", bytes[i]);
    return std::string(hex, static_cast<std::size_t>(2 * count));
}

} // namespace

std::string inputEventLine(const InputEvent& event) {
    std::string line = std::to_string(event.frame);
    switch (event.kind) {
    case InputKind::Keys: line += " keys " + hexBytes(event.rows, 8); break;
    case InputKind::Joysticks: line += " joy " + hexBytes(event.rows, 2); break;
    case InputKind::Load: line += " load " + event.name; break;
    case InputKind::Tape: line += " tape"; break;
    case InputKind::State: line += " state " + event.name; break;
    }
    return line + "\n";
}

bool parseInputRecording(std::string_view text, const std::string& name, InputRecording& recording,
                         std::string& error) {
    InputRecording parsed;
    int lineNumber = 0;
    bool ended = false;
    int64_t lastFrame = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) {
            error = name + ":" + std::to_string(lineNumber) + ": the last line has no newline: cut short?";
            return false;
        }
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (ended) return fail("a line after the end line");
        if (lineNumber == 1) {
            if (line != INPUT_RECORDING_MAGIC)
                return fail(std::string("not an input recording: no '") + INPUT_RECORDING_MAGIC + "' line");
            continue;
        }
        if (lineNumber == 2) {
            if (line == "from power-on") continue;
            if (line.starts_with("from state ") && line.size() > 11) {
                parsed.fromState = line.substr(11);
                continue;
            }
            return fail("the second line says 'from power-on' or 'from state NAME'");
        }
        const std::size_t space = line.find(' ');
        const std::string_view first = line.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (first == "end") {
            if (!parseFrame(rest, parsed.frames) || parsed.frames == 0)
                return fail("'" + std::string(rest) + "' is not a frame count from 1 to " +
                            std::to_string(FRAME_NUMBER_LIMIT));
            if (!parsed.events.empty() && parsed.frames <= lastFrame)
                return fail("the end at frame " + std::to_string(parsed.frames) +
                            " comes before an event of frame " + std::to_string(lastFrame));
            ended = true;
            continue;
        }
        InputEvent event;
        if (!parseFrame(first, event.frame))
            return fail("'" + std::string(first) + "' is not a frame number from 0 to " +
                        std::to_string(FRAME_NUMBER_LIMIT));
        if (event.frame < lastFrame)
            return fail("frame " + std::to_string(event.frame) + " comes after frame " +
                        std::to_string(lastFrame));
        const std::size_t wordEnd = rest.find(' ');
        const std::string_view word = rest.substr(0, wordEnd);
        const std::string_view value =
            wordEnd == std::string_view::npos ? std::string_view() : rest.substr(wordEnd + 1);
        if (word == "keys") {
            if (!parseHexBytes(value, event.rows, 8))
                return fail("'" + std::string(value) + "' is not eight keyboard rows as 16 hex digits");
        } else if (word == "joy") {
            event.kind = InputKind::Joysticks;
            if (!parseHexBytes(value, event.rows, 2) ||
                ((event.rows[0] | event.rows[1]) & ~(JOY_STICK_AND_FIRE | JOY_ARM)) != 0)
                return fail("'" + std::string(value) +
                            "' is not two joysticks' inputs as 4 hex digits of 00-3f");
        } else if (word == "load" || word == "state") {
            if (value.empty()) return fail("'" + std::string(word) + "' needs a file name");
            event.kind = word == "load" ? InputKind::Load : InputKind::State;
            event.name = value;
        } else if (word == "tape" && wordEnd == std::string_view::npos) {
            event.kind = InputKind::Tape;
        } else {
            return fail("'" + std::string(rest) + "' is not keys, joy, load, tape or state");
        }
        lastFrame = event.frame;
        parsed.events.push_back(std::move(event));
    }
    if (lineNumber < 2 || !ended) {
        error = name + ": the recording has no end line: cut short?";
        return false;
    }
    recording = std::move(parsed);
    return true;
}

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
    recorder = Recorder{};
    if (options.recordInputPath.empty()) return true;
    const std::string& path = options.recordInputPath;
    const std::string& fromState = options.stateInPath;
    recorder.file = std::fopen(path.c_str(), "wb");
    if (recorder.file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    recorder.path = path;
    std::memcpy(recorder.lastRows, hostMachine.keyboardRows, 8);
    std::memcpy(recorder.lastJoysticks, hostMachine.joysticksHeld, 2);
    writeLine(std::string(INPUT_RECORDING_MAGIC) + "\n");
    writeLine(fromState.empty() ? "from power-on\n" : "from state " + fromState + "\n");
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

void recordFrameInput(const uint8_t* rows, const uint8_t* joysticks) {
    if (recorder.file == nullptr) return;
    InputEvent event;
    // Called after the frame has been counted.
    event.frame = frameRun.framesDone - 1;
    if (std::memcmp(rows, recorder.lastRows, 8) != 0) {
        std::memcpy(recorder.lastRows, rows, 8);
        std::memcpy(event.rows, rows, 8);
        writeLine(inputEventLine(event));
    }
    if (std::memcmp(joysticks, recorder.lastJoysticks, 2) != 0) {
        std::memcpy(recorder.lastJoysticks, joysticks, 2);
        event.kind = InputKind::Joysticks;
        std::memcpy(event.rows, joysticks, 2);
        writeLine(inputEventLine(event));
    }
}

bool finishInputRecording(std::string& error) {
    if (recorder.file == nullptr) return true;
    writeLine("end " + std::to_string(frameRun.framesDone) + "\n");
    if (std::fclose(recorder.file) != 0 && recorder.error.empty())
        recorder.error = recorder.path + ": " + std::strerror(errno);
    recorder.file = nullptr;
    error = recorder.error;
    return error.empty();
}

bool startReplay(HostOptions& options, std::string& error) {
    replayer = Replayer{};
    if (options.replayPath.empty()) return true;
    if (!readInputRecording(options.replayPath, replayer.recording, error)) return false;
    if (options.stateInPath.empty()) options.stateInPath = replayer.recording.fromState;
    if (options.frameLimit == 0) options.frameLimit = replayer.recording.frames;
    // The recording starts the tape, not the schedule: a --tape it never starts would stay
    // silent. A run from a state may play the state's tape without a line of its own.
    if (!options.tapePath.empty() && options.stateInPath.empty()) {
        const std::vector<InputEvent>& events = replayer.recording.events;
        const bool starts = std::any_of(events.begin(), events.end(), [&](const InputEvent& event) {
            return event.kind == InputKind::Tape && event.frame < options.frameLimit;
        });
        if (!starts) {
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
    const std::vector<InputEvent>& events = replayer.recording.events;
    while (replayer.next < events.size() && events[replayer.next].frame == frameRun.framesDone) {
        const InputEvent& event = events[replayer.next++];
        switch (event.kind) {
        case InputKind::Keys: std::memcpy(hostMachine.keyboardRows, event.rows, 8); break;
        case InputKind::Joysticks: std::memcpy(hostMachine.joysticksHeld, event.rows, 2); break;
        case InputKind::Load:
            if (!loadVzFile(hostMachine, event.name, error)) return false;
            break;
        case InputKind::Tape: restartTape(); break;
        case InputKind::State:
            if (!loadHostState(event.name, error)) return false;
            break;
        }
    }
    return true;
}
