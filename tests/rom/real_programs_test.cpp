// Real VZ programs on the open ROM: machine-code ones, from the folder of real program files beside
// the repository (skipped when it is not there): each must run for 30 emulated seconds without
// calling a part of the VZ ROM that the open ROM lacks, and show its own screen; BASIC ones run in
// the open BASIC.
#include "rom_session.h"

#include "core/cpu.h"
#include "machine/address_space.h"
#include "machine/basic_service.h"
#include "machine/loader.h"
#include "machine/rom_trap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr int FRAMES_30_SECONDS = 1500;

struct RealProgramCase {
    const char* file;
    const char* typed;     // typed once it has shown its first screen
    bool graphics;         // the display mode of its screen
    const char* textStart; // how its text screen begins, or nullptr for a graphics screen
};

TEST(RealPrograms, RunThirtySecondsOnTheOpenRom) {
    const std::filesystem::path folder = VZ_FIXTURE_DIR;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real VZ program files at " << folder.string()
                     << "; the folder is outside the repository";
    const RealProgramCase cases[] = {
        {"mc_jumpcar.vz", "S", true, nullptr}, // the game, started with S
        {"variant_magic2020_tri_mad.vz", "", false, "\nTRITONE ENGINE - BY SHIRU.\nVZ CONVERSION BY BUSHY."},
        {"variant_magic_VCF0_print64.vz", "", true, nullptr}, // its own text drawn as graphics
    };
    for (const RealProgramCase& c : cases) {
        bootOpenRom();
        std::string error;
        ASSERT_TRUE(loadVzFile(machine, (folder / c.file).string(), error)) << error;
        runFrames(300);
        typeText(c.typed);
        runFrames(FRAMES_30_SECONDS - 300);
        uint16_t address = 0;
        EXPECT_FALSE(takeRomTrap(machine, address))
            << c.file << " called the VZ ROM at " << std::hex << address;
        EXPECT_EQ((machine.outputLatch & LATCH_GRAPHICS) != 0, c.graphics) << c.file;
        if (c.textStart != nullptr) {
            EXPECT_EQ(screenText().rfind(c.textStart, 0), 0u) << c.file << "\n" << screenText();
        }
        EXPECT_EQ(screenText().find("OPEN ROM"), std::string::npos) << c.file << ": the monitor's screen\n"
                                                                    << screenText();
    }
}

// Real BASIC programs, loaded as the host loads them, run in the open BASIC to their first screens.
TEST(RealPrograms, BasicProgramsRunInTheOpenBasic) {
    const std::filesystem::path folder = VZ_FIXTURE_DIR;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real VZ program files at " << folder.string()
                     << "; the folder is outside the repository";
    struct Case {
        const char* file;
        bool graphics;
        const char* text;            // a line of its first text screen, or nullptr for a graphics screen
        const char* typed = nullptr; // answers to its first questions, then the line it shows next
        const char* next = nullptr;
    };
    const Case cases[] = {
        // Its tone is played by machine code that USR calls.
        {"basic_tone_generator.vz", false, "ON INTERVAL ?", "100\n100\n0\n0\n50\n", "ANOTHER TONE (Y/N) ?"},
        {"basic_hexutils.vz", false, "WHICH DO YOU WANT? (1-5):"},
        {"basic_musicwriter.vz", true, nullptr}, // the staves drawn with SET
    };
    for (const Case& c : cases) {
        bootOpenBasic();
        std::string error;
        ASSERT_TRUE(loadVzFile(machine, (folder / c.file).string(), error)) << error;
        runLoadedBasicProgram(machine);
        runFrames(600);
        uint16_t address = 0;
        EXPECT_FALSE(takeRomTrap(machine, address))
            << c.file << " called the VZ ROM at " << std::hex << address;
        EXPECT_EQ((machine.outputLatch & LATCH_GRAPHICS) != 0, c.graphics) << c.file;
        if (c.text != nullptr) {
            EXPECT_NE(withoutCursor(screenText()).find(std::string("\n") + c.text), std::string::npos)
                << c.file << "\n"
                << screenText();
        }
        if (c.typed != nullptr) {
            typeText(c.typed);
            runFrames(300);
            EXPECT_FALSE(takeRomTrap(machine, address))
                << c.file << " called the VZ ROM at " << std::hex << address;
            EXPECT_NE(withoutCursor(screenText()).find(std::string("\n") + c.next), std::string::npos)
                << c.file << "\n"
                << screenText();
        }
        EXPECT_NE(machine.basic.record.phase, BasicPhase::WAITING_FOR_LINE) << c.file << ": it ended\n"
                                                                            << screenText();
    }
}

} // namespace
