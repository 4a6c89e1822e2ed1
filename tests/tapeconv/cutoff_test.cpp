// A recording cut off anywhere ends with "Reached end of file." and keeps what was decoded: the
// console text and every output file are beginnings of those of the whole recording.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_binary.h"
#include "tape_generator.h"

namespace fs = std::filesystem;

namespace {

// Decodes one generated recording whole, then 68 shorter beginnings of it, and compares the result
// of each with that of the whole. Each call of decode runs datasift in a scratch folder of its own
// and collects the console text and the output files in an Outcome. The whole recording has to be
// decoded first, as every cut is judged by being a beginning of it.
struct Outcome {
    ToolRun run;
    std::vector<uint8_t> raw, vz, program;
    // These keep a missing file apart from an empty one, since the vector is empty for both.
    bool hasVz = false, hasProgram = false;
};

Outcome decode(const std::vector<uint8_t>& recording) {
    ScratchFolder scratch;
    putFile(scratch.path / "tape.pcm", recording);
    Outcome outcome;
    outcome.run = runDatasiftIn(scratch.path, {"tape.pcm", "-content"});
    outcome.raw = fileBytes(scratch.path / "tape.RAW");
    outcome.hasVz = fs::exists(scratch.path / "tape.VZ");
    outcome.hasProgram = fs::exists(scratch.path / "HELLO.BAS");
    if (outcome.hasVz) outcome.vz = fileBytes(scratch.path / "tape.VZ");
    if (outcome.hasProgram) outcome.program = fileBytes(scratch.path / "HELLO.BAS");
    return outcome;
}

TEST(CutRecording, EndsWithReachedEndOfFileAndKeepsWhatWasDecoded) {
    RecordOnTape record{.type = 0xF0, .data = {'1', '0', ' ', 'P', 'R', 'I', 'N', 'T', 0x00, 0x7F}};
    // Silence at the end could take up the cuts counted back from there, which are meant for the
    // last bytes.
    SignalShape signal{.silenceAfter = 0};
    std::vector<uint8_t> recording = makeRecording(record, signal);
    Outcome whole = decode(recording);
    ASSERT_EQ(whole.run.exitStatus, 0) << whole.run.out;
    const std::string reached = "Reached end of file.\n";

    // Positions spread over the whole recording, and a few around the end of the name and the data.
    std::vector<std::size_t> cuts;
    // Neither 0 nor the full length comes up: 6100 samples would give cuts at 100, 200 and so on
    // to 6000.
    for (std::size_t i = 1; i <= 60; ++i)
        cuts.push_back(recording.size() * i / 61);
    for (std::size_t back : {1, 2, 3, 10, 100, 400, 1000, 3000})
        cuts.push_back(recording.size() - back);

    for (std::size_t cut : cuts) {
        Outcome part =
            decode(std::vector<uint8_t>(recording.begin(), recording.begin() + static_cast<long>(cut)));
        SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(recording.size()) +
                     " samples");
        EXPECT_EQ(part.run.exitStatus, 4);
        const std::string& text = part.run.out;
        ASSERT_GE(text.size(), reached.size());
        EXPECT_EQ(text.substr(text.size() - reached.size()), reached) << text;
        std::string before = text.substr(0, text.size() - reached.size());
        // This also fails when the cut run printed more than the whole one, as compare then finds
        // fewer characters than before holds.
        EXPECT_EQ(whole.run.out.compare(0, before.size(), before), 0)
            << "the console text before the end differs:\n"
            << text;
        EXPECT_TRUE(startsWith(whole.raw, part.raw)) << firstDifference(part.raw, whole.raw);
        if (part.hasVz) {
            EXPECT_TRUE(startsWith(whole.vz, part.vz)) << firstDifference(part.vz, whole.vz);
        }
        if (part.hasProgram) {
            EXPECT_TRUE(startsWith(whole.program, part.program))
                << firstDifference(part.program, whole.program);
        }
    }
}

} // namespace
