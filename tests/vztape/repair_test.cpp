// A record whose checksum fails by one weak bit under noise: vztape mends it, says so on its line
// with the bit changed and writes it as NAME-repaired.vz; --no-repair reports it damaged.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "sound_file.h"
#include "tape/vz_file.h"
#include "tape_cases.h"

namespace {

TEST(VztapeRepair, SaysWhatItChangedAndNoRepairTurnsItOff) {
    const tape::TapeRecord basic = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 300, 1);
    TemporaryDirectory scratch;
    // Noise that leaves one data bit wrong in both readings, and among the least certain.
    const tape::DamagedRecording recording =
        tape::applyDamage(cleanRecording({basic}, 22050), 22050, {.gain = 0.5, .noise = 0.45, .seed = 7});
    ASSERT_TRUE(writeSoundFile(scratch.path / "tape.wav", recording.samples, 22050, 1, "u8"));

    const ToolRun repaired = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out"});
    EXPECT_EQ(repaired.exitStatus, 0) << repaired.out << repaired.errors;
    EXPECT_NE(repaired.out.find("ok-repaired: changed bit 1 of 7B16  -> out/HELLO-repaired.vz"),
              std::string::npos)
        << repaired.out;
    EXPECT_EQ(fileBytes(scratch.path / "out" / "HELLO-repaired.vz"), tape::vzFileFromRecord(basic));

    const ToolRun plain = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "--no-repair", "-o", "plain"});
    EXPECT_EQ(plain.exitStatus, 4) << plain.out << plain.errors;
    EXPECT_NE(plain.out.find("damaged: checksum"), std::string::npos) << plain.out;
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "plain" / "HELLO-repaired.vz"));
}

} // namespace
