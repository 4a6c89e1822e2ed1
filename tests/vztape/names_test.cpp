// vztape's file names and option parser as pieces: tape names become names any file system shows
// alike, an entry of any kind is never replaced, and a second parse starts afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include "command_line.h"
#include "record_files.h"
#include "sound_file.h"
#include "tape/vz_file.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

TEST(VztapeNames, SafeVisibleValidNames) {
    const struct {
        std::string tape, file;
    } cases[] = {
        {"HELLO", "HELLO"},
        {"A/B", "A_B"},
        {"\x01", "_"},
        {"\x7F", "_"},
        {"", "NONAME"},
        {".", "_"},
        {"..", "_."},
        {".HIDDEN", "_HIDDEN"},
        {"  LEAD AND TRAIL  ", "LEAD AND TRAIL"},
        {"   ", "NONAME"},
        {"\x80\xC3\xA9Z", "___Z"},
        {std::string(240, 'N'), std::string(64, 'N')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeName(c.tape), c.file) << testing::PrintToString(c.tape);
}

CommandLine parse(std::vector<std::string> words, VztapeOptions& options, std::string& message) {
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(words.size()), argv.data(), options, message);
}

TEST(VztapeNames, SecondParseStartsAfresh) {
    // The first stops inside a cluster of short options: a parser that keeps its place there
    // would read the rest of that cluster, from words that no longer exist, in the second.
    VztapeOptions first, second;
    std::string message;
    EXPECT_EQ(parse({"vztape", "-zl", "a.wav"}, first, message), CommandLine::Error);
    EXPECT_EQ(parse({"vztape", "b.wav"}, second, message), CommandLine::Run) << message;
    EXPECT_EQ(second.recording, "b.wav");
    EXPECT_FALSE(second.list);
}

TEST(VztapeNames, AnyEntryIsTakenAndLongNamesWrite) {
    ScratchFolder scratch;
    const tape::TapeRecord hello = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 60, 3);
    const tape::TapeRecord longName = madeUpRecord(std::string(240, 'L'), tape::TYPE_BASIC, 0x7AE9, 60, 4);
    const tape::DamagedRecording recording =
        tape::applyDamage(cleanRecording({hello, longName}, 22050), 22050, {.gain = 0.7});
    ASSERT_TRUE(writeSoundFile(scratch.path / "tape.wav", recording.samples, 22050, 1, "u8"));
    fs::create_directory(scratch.path / "out");
    ASSERT_EQ(symlink("nowhere", (scratch.path / "out" / "HELLO.vz").c_str()), 0);

    const ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out"});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.errors;
    EXPECT_TRUE(fs::is_symlink(scratch.path / "out" / "HELLO.vz"));
    EXPECT_EQ(fileBytes(scratch.path / "out" / "HELLO_1.vz"), tape::vzFileFromRecord(hello));
    EXPECT_EQ(fileBytes(scratch.path / "out" / (std::string(64, 'L') + ".vz")),
              tape::vzFileFromRecord(longName));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path / "out"))
        ++entries;
    EXPECT_EQ(entries, 3u) << "no temporary file left";
}

} // namespace
