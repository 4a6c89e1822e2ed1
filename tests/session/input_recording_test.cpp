// The input recording's text: any run's events read back as they were written, and a line that
// is not as the format has it refused with its line number.
#include "session/input_recording.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Writes random recordings as text with inputRecordingHead, inputEventLine and inputRecordingEnd,
// and checks that parseInputRecording gives back the same start, frame count and events. A second
// test hands the parser malformed texts and checks how its errors begin. Most of those texts reuse
// the writer's head, so both sides are held to one format.
TEST(InputRecording, AnyRunsEventsReadBackAsWritten) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        InputRecording written;
        written.fromState = seed % 2 == 0 ? "" : "a state.vzs";
        std::string text = inputRecordingHead(written.fromState);
        int64_t frame = 0;
        for (int i = static_cast<int>(random() % 40); i > 0; --i) {
            InputEvent event;
            // Steps of 0, 1 or 2 let events share a frame and keep the frame numbers from falling,
            // which the parser refuses.
            frame += random() % 3;
            event.frame = frame;
            event.kind = static_cast<InputKind>(random() % 5);
            for (uint8_t& row : event.rows)
                row = static_cast<uint8_t>(random());
            // The text holds two six-bit values for the joysticks, so a byte of 0x40 or more would
            // be refused, as 4000 is below.
            if (event.kind == InputKind::Joysticks) {
                event.rows[0] &= 0x3F;
                event.rows[1] &= 0x3F;
                std::fill(event.rows + 2, event.rows + 8, 0);
            }
            if (event.kind != InputKind::Keys && event.kind != InputKind::Joysticks)
                std::fill(std::begin(event.rows), std::end(event.rows), 0);
            if (event.kind == InputKind::Load || event.kind == InputKind::State)
                event.name = "file " + std::to_string(random() % 100) + ".vz";
            written.events.push_back(event);
            text += inputEventLine(event);
        }
        // The end must lie past the last event: an event at frame 7 needs an end of at least 8.
        written.frames = frame + 1;
        text += inputRecordingEnd(written.frames);
        InputRecording read;
        std::string error;
        ASSERT_TRUE(parseInputRecording(text, "r", read, error)) << "seed " << seed << ": " << error;
        EXPECT_EQ(read.fromState, written.fromState) << "seed " << seed;
        EXPECT_EQ(read.frames, written.frames) << "seed " << seed;
        ASSERT_EQ(read.events.size(), written.events.size()) << "seed " << seed;
        // Comparing the written lines leaves out whatever a kind does not write.
        for (std::size_t i = 0; i < read.events.size(); ++i)
            EXPECT_EQ(inputEventLine(read.events[i]), inputEventLine(written.events[i])) << "seed " << seed;
    }
}

TEST(InputRecording, ALineNotAsTheFormatHasItIsRefused) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const std::string head = inputRecordingHead("");
    const Case cases[] = {
        {"another magic", "pelmo-input 2\nfrom power-on\nend 1\n", "r:1: not an input recording"},
        {"no start", std::string(INPUT_RECORDING_MAGIC) + "\nfrom nowhere\nend 1\n", "r:2: the second line"},
        {"rows too short", head + "0 keys ffff\nend 1\n", "r:3: 'ffff' is not eight keyboard rows"},
        {"a joystick bit too many", head + "0 joy 4000\nend 1\n", "r:3: '4000' is not two joysticks"},
        {"frames out of order", head + "5 tape\n4 tape\nend 6\n", "r:4: frame 4 comes after frame 5"},
        {"a load without a name", head + "0 load \nend 1\n", "r:3: 'load' needs a file name"},
        {"the end before an event", head + "7 tape\nend 7\n", "r:4: the end at frame 7 comes before"},
        {"cut short", head + "0 tape\n", "r: the recording has no end line"},
        {"a line after the end", head + "end 1\n0 tape\n", "r:4: a line after the end line"},
    };
    for (const Case& c : cases) {
        InputRecording read;
        std::string error;
        EXPECT_FALSE(parseInputRecording(c.text, "r", read, error)) << c.name;
        // rfind from position 0 can match at the start alone, so the message may go on after the
        // expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

} // namespace
