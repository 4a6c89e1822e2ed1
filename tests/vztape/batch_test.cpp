// Many recordings in one run, read side by side: a line for each in the order given, the counts
// at the end, every good record written, and the gravest status.
#include <gtest/gtest.h>

#include "sound_file.h"
#include "tape/vz_file.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

void writeTape(const fs::path& path, const tape::TapeRecord& record, const tape::TapeDamage& damage) {
    const tape::DamagedRecording recording =
        tape::applyDamage(cleanRecording({record}, 22050), 22050, damage);
    ASSERT_TRUE(writeSoundFile(path, recording.samples, 22050, recording.channels, "u8"));
}

TEST(VztapeBatch, FolderAndFilesWithJobs) {
    ScratchFolder scratch;
    const tape::TapeRecord one = madeUpRecord("ONE", tape::TYPE_BASIC, 0x7AE9, 80, 1);
    const tape::TapeRecord two = madeUpRecord("TWO", tape::TYPE_MACHINE_CODE, 0x8000, 80, 2);
    fs::create_directory(scratch.path / "tapes");
    writeTape(scratch.path / "tapes" / "a.wav", one, {.gain = 0.7});
    writeTape(scratch.path / "tapes" / "b.WAV", two, {.gain = 0.7});
    writeTape(scratch.path / "tapes" / "c.wav", two, {.gain = 0.7, .cutAt = 1.5});
    putFile(scratch.path / "tapes" / "notes.txt", {'h', 'i'});
    putFile(scratch.path / "silence.raw", std::vector<uint8_t>(30000, 128));

    ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"--jobs", "3", "tapes", "silence.raw", "-o", "out"});
    EXPECT_EQ(run.exitStatus, 4) << run.errors;
    EXPECT_EQ(run.out, "tapes/a.wav: 1 record: 1 ok\n"
                       "tapes/b.WAV: 1 record: 1 ok\n"
                       "tapes/c.wav: 1 record: 1 damaged\n"
                       "silence.raw: no record found\n"
                       "4 recordings: 3 records: 2 ok, 1 damaged; 1 without a record\n");
    EXPECT_EQ(fileBytes(scratch.path / "out" / "ONE.vz"), tape::vzFileFromRecord(one));
    EXPECT_EQ(fileBytes(scratch.path / "out" / "TWO.vz"), tape::vzFileFromRecord(two));
    EXPECT_FALSE(fs::exists(scratch.path / "out" / "TWO_1.vz"));

    // A recording that cannot be read is graver than a damaged record.
    run = runTool(VZTAPE_PATH, scratch.path, {"--list", "tapes/c.wav", "missing.wav"});
    EXPECT_EQ(run.exitStatus, 2) << run.errors;
    EXPECT_NE(run.out.find("missing.wav: cannot be read\n2 recordings: 1 record: 1 damaged; 1 unreadable\n"),
              std::string::npos)
        << run.out;
}

} // namespace
