/*
 * Turns the text of an input recording into a list of events and back, and plays such a list into
 * a machine. On the recording side, frameInputLines compares the machine's inputs with the
 * recorder's last copy and formats the changes through inputEventLine, between a head and an end
 * line. On the replay side, parseInputRecording checks the whole text first, and replayFrameEvents
 * then walks the events with one forward index. That index relies on the frame order the parser
 * enforces.
 */
#include "session/input_recording.h"

#include "machine/joysticks.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// A frame no later than any run reaches.
bool parseFrame(std::string_view text, int64_t& frame) {
    // Fifteen digits stay below 10^15, which fits an int64_t, so the limit check below sees the
    // true number. Empty text is refused here too.
    if (text.empty() || text.size() > 15) return false;
    // from_chars alone would accept a leading minus and stop quietly at a stray character; the
    // digit check rules out both.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return std::from_chars(text.data(), text.data() + text.size(), frame).ec == std::errc() &&
           frame <= FRAME_NUMBER_LIMIT;
}

// count bytes as two hex digits each.
bool parseHexBytes(std::string_view text, uint8_t* rows, int count) {
    // The exact length keeps the pair reads below inside the text: 8 bytes need 16 digits, 2 bytes
    // need 4.
    if (text.size() != static_cast<std::size_t>(2 * count)) return false;
    for (int row = 0; row < count; ++row) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + 2 * row, text.data() + 2 * row + 2, value, 16);
        // A pair such as "3g" converts to 3 without an error but stops after one character, so the
        // end position is checked as well.
        if (ec != std::errc() || end != text.data() + 2 * row + 2) return false;
        rows[row] = static_cast<uint8_t>(value);
    }
    return true;
}

std::string hexBytes(const uint8_t* bytes, int count) {
    // Room for 8 bytes as 16 digits and the final zero, so count may be at most 8. The zero that
    // ends one pair is overwritten by the next pair.
    char hex[17];
    for (int i = 0; i < count; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", bytes[i]);
    return std::string(hex, static_cast<std::size_t>(2 * count));
}

} // namespace

// Writes what parseInputRecording reads: the words and the byte counts (8 for keys, 2 for joy)
// must stay the same in both. A name goes in as it is, so it must hold no newline.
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
    // Filled apart from the caller's recording, which is replaced only after the end line has been
    // accepted; a failure leaves it as it was.
    InputRecording parsed;
    int lineNumber = 0;
    bool ended = false;
    int64_t lastFrame = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        // Without this, "end 1200" cut to "end 12" would pass as a complete, shorter run.
        if (newline == std::string_view::npos) {
            error = name + ":" + std::to_string(lineNumber) + ": the last line has no newline: cut short?";
            return false;
        }
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        // Prefixes the name and line number, and returns false so that a caller can return its
        // result directly.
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
            // "from state " is 11 characters, so a longer line has at least one character of name.
            // The name keeps its spaces.
            if (line.starts_with("from state ") && line.size() > 11) {
                parsed.fromState = line.substr(11);
                continue;
            }
            return fail("the second line says 'from power-on' or 'from state NAME'");
        }
        const std::size_t space = line.find(' ');
        // With no space in the line, find gives npos and substr takes the whole line as the first
        // word.
        const std::string_view first = line.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (first == "end") {
            if (!parseFrame(rest, parsed.frames) || parsed.frames == 0)
                return fail("'" + std::string(rest) + "' is not a frame count from 1 to " +
                            std::to_string(FRAME_NUMBER_LIMIT));
            // Frames count from 0, so an event of frame 9 needs a run of at least 10 frames: "end
            // 9" is refused and "end 10" accepted.
            if (!parsed.events.empty() && parsed.frames <= lastFrame)
                return fail("the end at frame " + std::to_string(parsed.frames) +
                            " comes before an event of frame " + std::to_string(lastFrame));
            ended = true;
            continue;
        }
        // A fresh event has the kind Keys, which is why the keys branch below sets no kind.
        InputEvent event;
        if (!parseFrame(first, event.frame))
            return fail("'" + std::string(first) + "' is not a frame number from 0 to " +
                        std::to_string(FRAME_NUMBER_LIMIT));
        // Equal frames are allowed, since one frame can have several events. A step backwards is
        // refused because the replay matches the next event's frame exactly and would stay stuck
        // on it.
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
            // The bytes are tested only once parsing has filled them. Or-ing both sticks finds a
            // bit outside the JOY_* masks in either one.
            if (!parseHexBytes(value, event.rows, 2) ||
                ((event.rows[0] | event.rows[1]) & ~(JOY_STICK_AND_FIRE | JOY_ARM)) != 0)
                return fail("'" + std::string(value) +
                            "' is not two joysticks' inputs as 4 hex digits of 00-3f");
        } else if (word == "load" || word == "state") {
            if (value.empty()) return fail("'" + std::string(word) + "' needs a file name");
            event.kind = word == "load" ? InputKind::Load : InputKind::State;
            // The value is all that follows the word's first space, so "load my game.vz" gives the
            // name "my game.vz".
            event.name = value;
        } else if (word == "tape" && wordEnd == std::string_view::npos) {
            // Reached only for the bare word; "tape" followed by a space or a value falls through
            // to the error below.
            event.kind = InputKind::Tape;
        } else {
            return fail("'" + std::string(rest) + "' is not keys, joy, load, tape or state");
        }
        lastFrame = event.frame;
        parsed.events.push_back(std::move(event));
    }
    // An empty text skips the loop and is refused here as well.
    if (lineNumber < 2 || !ended) {
        error = name + ": the recording has no end line: cut short?";
        return false;
    }
    recording = std::move(parsed);
    return true;
}

std::string inputRecordingHead(const std::string& fromState) {
    return std::string(INPUT_RECORDING_MAGIC) + "\n" +
           (fromState.empty() ? "from power-on\n" : "from state " + fromState + "\n");
}

std::string inputRecordingEnd(int64_t frames) {
    return "end " + std::to_string(frames) + "\n";
}

// Takes the present inputs as already known, so the first frame gives lines only for what differs
// from them.
void startInputRecorder(InputRecorder& recorder, const VzMachine& m) {
    std::memcpy(recorder.lastRows, m.keyboardRows, 8);
    std::memcpy(recorder.lastJoysticks, m.joysticksHeld, 2);
}

// Returns an empty string when nothing changed. One event serves both lines: the joysticks
// overwrite rows[0] and rows[1], and the keyboard bytes left in the others are not written for
// that kind.
std::string frameInputLines(InputRecorder& recorder, int64_t frame, const VzMachine& m) {
    std::string lines;
    InputEvent event;
    event.frame = frame;
    if (std::memcmp(m.keyboardRows, recorder.lastRows, 8) != 0) {
        std::memcpy(recorder.lastRows, m.keyboardRows, 8);
        std::memcpy(event.rows, m.keyboardRows, 8);
        lines += inputEventLine(event);
    }
    if (std::memcmp(m.joysticksHeld, recorder.lastJoysticks, 2) != 0) {
        std::memcpy(recorder.lastJoysticks, m.joysticksHeld, 2);
        event.kind = InputKind::Joysticks;
        std::memcpy(event.rows, m.joysticksHeld, 2);
        lines += inputEventLine(event);
    }
    return lines;
}

// The limit is exclusive: a tape event at frame 100 counts for a limit of 101 but not for 100.
bool replayStartsTape(const InputRecording& recording, int64_t limit) {
    return std::any_of(recording.events.begin(), recording.events.end(), [limit](const InputEvent& event) {
        return event.kind == InputKind::Tape && event.frame < limit;
    });
}

bool replayFrameEvents(InputReplay& replay, int64_t frame, VzMachine& m,
                       const std::function<bool(const InputEvent&)>& act) {
    const std::vector<InputEvent>& events = replay.recording.events;
    // Takes the events of exactly this frame, so the caller passes the frame numbers in turn from
    // 0, skipping none that has events.
    while (replay.next < events.size() && events[replay.next].frame == frame) {
        // The index moves on before the event is acted on, so one whose act failed is not tried
        // again by a later call.
        const InputEvent& event = events[replay.next++];
        switch (event.kind) {
        case InputKind::Keys: std::memcpy(m.keyboardRows, event.rows, 8); break;
        case InputKind::Joysticks: std::memcpy(m.joysticksHeld, event.rows, 2); break;
        default:
            if (!act(event)) return false;
        }
    }
    return true;
}
