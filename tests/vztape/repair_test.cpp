// A record whose checksum fails by one weak bit under noise that leaves other bits uncertain too:
// vztape mends it, says so on its line with the bit changed and the bytes still uncertain, writes it
// as NAME-suspect.vz and draws the byte in --report; --no-repair reports it damaged.
#include <gtest/gtest.h>

#include <cstring>

#include "sound_file.h"
#include "tape/vz_file.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace {

TEST(VztapeRepair, SaysWhatItChangedAndNoRepairTurnsItOff) {
    const tape::TapeRecord basic = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 300, 1);
    ScratchFolder scratch;
    // Noise that leaves one data bit wrong in both readings, and among the least certain.
    const tape::DamagedRecording recording =
        tape::applyDamage(cleanRecording({basic}, 22050), 22050, {.gain = 0.5, .noise = 0.45, .seed = 7});
    ASSERT_TRUE(writeSoundFile(scratch.path / "tape.wav", recording.samples, 22050, 1, "u8"));

    const ToolRun repaired = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out"});
    EXPECT_EQ(repaired.exitStatus, 4) << repaired.out << repaired.errors;
    EXPECT_NE(repaired.out.find("suspect: uncertain 7AE9, "), std::string::npos) << repaired.out;
    EXPECT_NE(repaired.out.find("; changed bit 1 of 7B16  -> out/HELLO-suspect.vz"), std::string::npos)
        << repaired.out;
    EXPECT_EQ(fileBytes(scratch.path / "out" / "HELLO-suspect.vz"), tape::vzFileFromRecord(basic));

    // The report: the repaired byte drawn, and a page that shows its line and its picture.
    const ToolRun reported = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "--list", "--report", "report"});
    EXPECT_EQ(reported.exitStatus, 4) << reported.errors;
    const std::vector<uint8_t> png = fileBytes(scratch.path / "report" / "record-1-byte-45.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // The picture's width and height, from its header.
    EXPECT_EQ(png[18] << 8 | png[19], 960);
    EXPECT_EQ(png[22] << 8 | png[23], 320);
    const std::vector<uint8_t> page = fileBytes(scratch.path / "report" / "index.html");
    const std::string html(page.begin(), page.end());
    EXPECT_NE(html.find("; changed bit 1 of 7B16"), std::string::npos) << html;
    EXPECT_NE(html.find("<img src=\"record-1-byte-45.png\""), std::string::npos) << html;

    const ToolRun plain = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "--no-repair", "-o", "plain"});
    EXPECT_EQ(plain.exitStatus, 4) << plain.out << plain.errors;
    EXPECT_NE(plain.out.find("damaged: checksum"), std::string::npos) << plain.out;
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "plain" / "HELLO-suspect.vz"));
}

} // namespace

namespace {

// A millisecond's dropout in the data leaves one bit uncertain: where the sum needs it flipped the
// record is repaired (exit status 1), where the sum holds as read it is suspect (4), and a shorter
// one that leaves every cell clear is ok (0). Each is written under the name its status gives,
// with the right bytes, and --report draws the uncertain byte.
TEST(VztapeRepair, EachStatusOfADropout) {
    const tape::TapeRecord basic = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 300, 1);
    struct Case {
        double at, length; // seconds
        const char* status;
        int exitStatus;
        const char* file;
    };
    const Case cases[] = {
        {3.0, 0.0005, "ok", 0, "HELLO.vz"},
        {3.3, 0.001, "repaired: changed bit ", 1, "HELLO-repaired.vz"},
        {4.1, 0.001, "suspect: uncertain ", 4, "HELLO-suspect.vz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchFolder scratch;
        const tape::DamagedRecording recording =
            tape::applyDamage(cleanRecording({basic}, 22050), 22050,
                              {.dropoutAt = c.at, .dropoutLength = c.length, .dropoutResidual = 0.0});
        ASSERT_TRUE(writeSoundFile(scratch.path / "tape.wav", recording.samples, 22050, 1, "u8"));
        const ToolRun run =
            runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out", "--report", "report"});
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.out << run.errors;
        const std::size_t status = run.out.find(c.status);
        ASSERT_NE(status, std::string::npos) << run.out;
        EXPECT_EQ(fileBytes(scratch.path / "out" / c.file), tape::vzFileFromRecord(basic)) << run.out;
        // The report's page shows the record's own line, printed early (ok) or at the end.
        const std::vector<uint8_t> page = fileBytes(scratch.path / "report" / "index.html");
        const std::string line = run.out.substr(0, run.out.find('\n'));
        const std::string shown = line.substr(line.find("BASIC"), line.find(" -> ") - line.find("BASIC"));
        EXPECT_NE(std::string(page.begin(), page.end()).find(shown + " -&gt; "), std::string::npos) << shown;
        if (c.exitStatus == 0) continue;
        // The byte named on the line ("... of 7B16", "uncertain 7B16") has its picture.
        const std::size_t of = run.out.find(" of ", status);
        const std::size_t address = c.exitStatus == 1 ? of + 4 : status + std::strlen(c.status);
        ASSERT_LT(address + 4, run.out.size()) << run.out;
        const unsigned byte = std::stoul(run.out.substr(address, 4), nullptr, 16) - basic.start;
        EXPECT_TRUE(std::filesystem::exists(scratch.path / "report" /
                                            ("record-1-byte-" + std::to_string(byte) + ".png")))
            << run.out;
    }
}

// The report's page pairs each record with its own line, though the line of an ok record goes
// out while the recording is read and that of a suspect one before it only at the end.
TEST(VztapeRepair, TheReportPairsEachRecordWithItsLine) {
    const tape::TapeRecord first = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 300, 1);
    const tape::TapeRecord second = madeUpRecord("SECOND", tape::TYPE_MACHINE_CODE, 0x8000, 50, 2);
    ScratchFolder scratch;
    const tape::DamagedRecording recording =
        tape::applyDamage(cleanRecording({first, second}, 22050), 22050,
                          {.dropoutAt = 4.1, .dropoutLength = 0.001, .dropoutResidual = 0.0});
    ASSERT_TRUE(writeSoundFile(scratch.path / "tape.wav", recording.samples, 22050, 1, "u8"));
    const ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out", "--report", "report"});
    EXPECT_EQ(run.exitStatus, 4) << run.out << run.errors;
    const std::vector<uint8_t> bytes = fileBytes(scratch.path / "report" / "index.html");
    const std::string page(bytes.begin(), bytes.end());
    const std::size_t one = page.find("<h2>Record 1</h2>"), two = page.find("<h2>Record 2</h2>");
    ASSERT_LT(one, two) << page;
    EXPECT_NE(page.substr(one, two - one).find("&quot;HELLO&quot;"), std::string::npos) << page;
    EXPECT_NE(page.substr(one, two - one).find("suspect: uncertain"), std::string::npos) << page;
    EXPECT_NE(page.substr(two).find("&quot;SECOND&quot;"), std::string::npos) << page;
}

} // namespace
