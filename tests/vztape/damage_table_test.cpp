// Every damaged recording of the table, written as a sound file: vztape gets each record back (ok,
// or suspect where a click or a dropout left a bit uncertain) or reports it damaged, with the exit
// status that says so. datasift is run on the same file, and what it makes of it is part of each
// case.
#include <gtest/gtest.h>

#include "sound_file.h"
#include "tape/vz_file.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace {

std::string listOf(const ToolRun& run) {
    return "stdout:\n" + run.out + "stderr:\n" + run.errors;
}

void checkCase(const TapeCase& c) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const tape::DamagedRecording recording =
        tape::applyDamage(cleanRecording(c.records, c.sampleRate), c.sampleRate, c.damage);
    ASSERT_TRUE(writeSoundFile(scratch.path / "tape.wav", recording.samples, static_cast<int>(c.sampleRate),
                               recording.channels, c.format));
    const ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out"});
    ASSERT_FALSE(run.timedOut);
    const bool allGood = std::find(c.good.begin(), c.good.end(), false) == c.good.end();
    std::size_t written = 0;
    bool suspect = false;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        if (!c.good[i]) continue;
        ++written;
        const std::string base = c.records[i].name.empty()       ? "NONAME"
                                 : c.records[i].name == "GAME/2" ? "GAME_2"
                                                                 : c.records[i].name;
        const bool ok = std::filesystem::exists(scratch.path / "out" / (base + ".vz"));
        suspect |= !ok;
        const std::string file = base + (ok ? ".vz" : "-suspect.vz");
        EXPECT_EQ(fileBytes(scratch.path / "out" / file), tape::vzFileFromRecord(c.records[i]))
            << file << "\n"
            << listOf(run);
    }
    EXPECT_EQ(run.exitStatus, allGood && !suspect ? 0 : 4) << listOf(run);
    // The folder is made with the first file.
    std::size_t files = 0;
    EXPECT_EQ(std::filesystem::exists(scratch.path / "out"), written > 0);
    if (written > 0) {
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path / "out"))
            files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, written) << listOf(run);
    const std::size_t lines = static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
    EXPECT_EQ(lines, c.records.size()) << listOf(run);

    const ToolRun datasift = runTool(DATASIFT_PATH, scratch.path, {"tape.wav"});
    ASSERT_FALSE(datasift.timedOut);
    std::vector<uint8_t> wanted = tape::vzFileFromRecord(c.records[0], {'V', 'Z', 'F', 'O'});
    const bool datasiftRight = datasift.exitStatus == 0 && fileBytes(scratch.path / "tape.VZ") == wanted;
    EXPECT_EQ(datasiftRight, c.datasiftReadsFirst)
        << "datasift exits with " << datasift.exitStatus << ":\n"
        << datasift.out.substr(datasift.out.size() > 600 ? datasift.out.size() - 600 : 0);
}

TEST(VztapeDamage, EveryCaseOfTheTable) {
    for (const TapeCase& c : tapeCases())
        checkCase(c);
}

} // namespace
