// Recordings whose short cycles a low-pass has rounded off or taken away (sox's two-pole lowpass
// and its brick-wall sinc, 1500 down to 600 Hz, at the common rates), and signals half buried in
// noise: on each, vztape recovers at least what datasift recovers with any of the hints it gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "sound_file.h"
#include "tape/vz_file.h"
#include "tape_cases.h"
#include "tool_run.h"

namespace {

struct SmoothedCase {
    std::string name;
    double sampleRate;
    std::vector<std::string> sox; // the effect sox applies, none for the noise cases
    tape::TapeDamage damage;
    bool vztapeReads; // what vztape makes of it: the record whole
};

std::vector<SmoothedCase> smoothedCases() {
    std::vector<SmoothedCase> cases;
    for (const double rate : {22050.0, 44100.0, 48000.0}) {
        for (const int hz : {1500, 1200, 1000, 900, 800, 700, 600}) {
            const std::string at = std::to_string(static_cast<int>(rate)) + " Hz";
            cases.push_back({"lowpass " + std::to_string(hz) + " at " + at,
                             rate,
                             {"lowpass", std::to_string(hz)},
                             {},
                             true});
            // Only the gentlest brick-wall leaves the sync bytes' runs of 1 readable by cells
            // shaped after one bit before; datasift reads none of them.
            cases.push_back({"sinc -" + std::to_string(hz) + " at " + at,
                             rate,
                             {"sinc", "-" + std::to_string(hz)},
                             {},
                             hz == 1500 && rate == 22050});
        }
    }
    // The signal at half its size with white noise of 1.0 and of 2.0 (uniform, as sox makes it:
    // a deviation of 1/sqrt(3) of its size).
    cases.push_back({"signal 0.5, noise 1.0", 22050, {}, {.gain = 0.5, .noise = 0.577}, false});
    cases.push_back({"signal 0.5, noise 2.0", 22050, {}, {.gain = 0.5, .noise = 1.155}, false});
    return cases;
}

TEST(VztapeSmoothed, AtLeastWhatDatasiftRecovers) {
    const tape::TapeRecord basic = madeUpRecord("HELLO", tape::TYPE_BASIC, 0x7AE9, 300, 1);
    for (const SmoothedCase& c : smoothedCases()) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        tape::TapeDamage damage = c.damage;
        if (c.sox.empty())
            damage.seed = 7;
        else
            damage.gain = 0.7;
        const tape::DamagedRecording recording =
            tape::applyDamage(cleanRecording({basic}, c.sampleRate), c.sampleRate, damage);
        const std::string name = c.sox.empty() ? "tape.wav" : "clean.wav";
        ASSERT_TRUE(
            writeSoundFile(scratch.path / name, recording.samples, static_cast<int>(c.sampleRate), 1, "u8"));
        if (!c.sox.empty()) {
            // No dither, so that every run filters alike.
            std::vector<std::string> arguments = {"-q", "-D", "clean.wav", "tape.wav"};
            arguments.insert(arguments.end(), c.sox.begin(), c.sox.end());
            const ToolRun sox = runTool(SOX_PATH, scratch.path, arguments);
            ASSERT_EQ(sox.exitStatus, 0) << sox.errors;
        }
        const ToolRun run = runTool(VZTAPE_PATH, scratch.path, {"tape.wav", "-o", "out"});
        ASSERT_FALSE(run.timedOut);
        // Recovered under any status that writes a file; never a wrong one called good.
        bool vztapeRead = false;
        for (const char* file : {"HELLO.vz", "HELLO-repaired.vz", "HELLO-suspect.vz"}) {
            const std::filesystem::path path = scratch.path / "out" / file;
            if (!std::filesystem::exists(path)) continue;
            const bool right = fileBytes(path) == tape::vzFileFromRecord(basic);
            vztapeRead |= right;
            EXPECT_TRUE(right || std::string(file) == "HELLO-suspect.vz") << file << " is wrong\n" << run.out;
        }
        EXPECT_EQ(vztapeRead, c.vztapeReads) << c.name << "\n" << run.out << run.errors;

        const std::vector<uint8_t> wanted = tape::vzFileFromRecord(basic, {'V', 'Z', 'F', 'O'});
        for (const std::vector<std::string>& hint : datasiftHints()) {
            std::vector<std::string> arguments = {"tape.wav"};
            arguments.insert(arguments.end(), hint.begin(), hint.end());
            std::filesystem::remove(scratch.path / "tape.VZ");
            const ToolRun datasift = runTool(DATASIFT_PATH, scratch.path, arguments);
            ASSERT_FALSE(datasift.timedOut);
            const bool datasiftRead =
                datasift.exitStatus == 0 && fileBytes(scratch.path / "tape.VZ") == wanted;
            EXPECT_TRUE(vztapeRead || !datasiftRead)
                << c.name << ": datasift reads it with " << testing::PrintToString(hint);
        }
    }
}

} // namespace
