// The open ROM starts in Pelmo's open BASIC: the start screen and prompt, lines typed and run,
// a program stored, run and listed, BREAK (CTRL and -, the host's Esc), SYSTEM to the monitor and
// back, and a state saved in the middle of a program going on exactly as the machine did.
#include "rom_session.h"

#include "golden_image.h"
#include "machine/machine_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

const std::string START = "PELMO OPEN BASIC 0.1\n"
                          "WRITTEN FOR PELMO FROM THE VZ\n"
                          "BASIC'S DOCUMENTED BEHAVIOUR.\n"
                          "READY\n";

testing::AssertionResult matchesBasicGolden(const char* name) {
    return matchesGoldenImage(machine.frameBitmap, FRAME_WIDTH, FRAME_HEIGHT,
                              std::string(GOLDEN_DIR "/") + name + ".png", ACTUAL_DIR);
}

class OpenBasic : public testing::Test {
  protected:
    void SetUp() override { bootOpenBasic(); }
};

TEST_F(OpenBasic, StartsAtThePromptAndRunsALineAtOnce) {
    EXPECT_EQ(screenText(), START + ">|\n");
    EXPECT_TRUE(matchesBasicGolden("basic_start"));
    typeText("PRINT 2+2\n");
    runFrames(5);
    EXPECT_EQ(withoutCursor(screenText()), START + ">PRINT 2+2\n 4\nREADY\n>\n");
    EXPECT_TRUE(matchesBasicGolden("basic_print"));
}

// Ten lines typed (one replaced, one deleted by its number alone), run and listed.
TEST_F(OpenBasic, AProgramTypedRunsAndLists) {
    typeText("10 REM COUNT\n20 FOR I=1 TO 3\n30 PRINT I;\n40 NEXT I\n50 PRINT\n60 A$=\"VZ\"\n"
             "70 GOSUB 100\n80 END\n100 PRINT A$+\"!\"\n110 RETURN\n60 A$=\"OK\"\n10\nCLS\nRUN\n");
    runFrames(20);
    EXPECT_EQ(withoutCursor(screenText()), "READY\n>RUN\n 1  2  3\nOK!\nREADY\n>\n");
    typeText("CLS\nLIST\n");
    runFrames(20);
    EXPECT_EQ(withoutCursor(screenText()), "READY\n>LIST\n20 FOR I=1 TO 3\n30 PRINT I;\n40 NEXT I\n50 PRINT\n"
                                           "60 A$=\"OK\"\n70 GOSUB 100\n80 END\n100 PRINT A$+\"!\"\n"
                                           "110 RETURN\nREADY\n>\n");
}

// BREAK stops a running program and an INPUT that waits; CONT goes on.
TEST_F(OpenBasic, BreakStopsWithItsLine) {
    typeText("10 N=N+1\n20 GOTO 10\nCLS\nRUN\n");
    runFrames(50);
    holdKey(DIK_ESCAPE, KEY_DOWN_FRAMES);
    runFrames(KEY_UP_FRAMES);
    std::string stopped = withoutCursor(screenText());
    if (const std::size_t at = stopped.find("BREAK IN 20"); at != std::string::npos) stopped[at + 9] = '1';
    EXPECT_EQ(stopped, "READY\n>RUN\nBREAK IN 10\nREADY\n>\n") << "either line of the loop";
    typeText("CLS\n10 INPUT A\n20 PRINT A*2\nRUN\n");
    runFrames(5);
    hostKeys[DIK_LCONTROL] = 0x80;
    holdKey(DIK_MINUS, KEY_DOWN_FRAMES);
    hostKeys[DIK_LCONTROL] = 0;
    runFrames(KEY_UP_FRAMES);
    const std::string asked = "READY\n>10 INPUT A\n>20 PRINT A*2\n>RUN\n?\nBREAK IN 10\nREADY\n>";
    EXPECT_EQ(withoutCursor(screenText()), asked + "\n");
    typeText("CONT\n21\n");
    runFrames(5);
    EXPECT_EQ(withoutCursor(screenText()), asked + "CONT\n? 21\n 42\nREADY\n>\n");
}

TEST_F(OpenBasic, SystemLeavesForTheMonitorAndBasicComesBack) {
    typeText("10 PRINT \"KEPT\"\nSYSTEM\n");
    runFrames(5);
    EXPECT_EQ(withoutCursor(screenText()),
              "PELMO OPEN ROM 1.2 MONITOR\nTYPE HELP FOR THE COMMANDS,\nBASIC FOR THE BASIC.\n\n>\n");
    typeText("BASIC\nRUN\n");
    runFrames(5);
    EXPECT_EQ(withoutCursor(screenText()), "PELMO OPEN ROM 1.2 MONITOR\nTYPE HELP FOR THE COMMANDS,\n"
                                           "BASIC FOR THE BASIC.\n\n>BASIC\nREADY\n>RUN\nKEPT\nREADY\n>\n");
}

std::vector<int16_t> heard;
void hear(void*, const int16_t* samples, int32_t count) {
    heard.insert(heard.end(), samples, samples + count);
}

// SOUND drives the machine's speaker: pitch 16 (311.13 Hz) for four steps of a quarter second.
TEST_F(OpenBasic, SoundPlaysItsNoteOnTheSpeaker) {
    heard.clear();
    machine.host.speakerSamples = hear;
    typeText("SOUND 16,4\n");
    runFrames(100);
    machine.host.speakerSamples = nullptr;
    std::vector<std::size_t> rises; // where the wave crosses 0 upwards
    for (std::size_t i = 1; i < heard.size(); ++i)
        if (heard[i - 1] <= 0 && heard[i] > 0) rises.push_back(i);
    ASSERT_GE(rises.size(), 2u);
    const double seconds = static_cast<double>(rises.back() - rises.front()) / SPEAKER_SAMPLE_RATE;
    EXPECT_NEAR(seconds, 1.0, 0.02);
    EXPECT_NEAR(static_cast<double>(rises.size() - 1) / seconds, 311.13, 3.0);
}

// A program that draws random numbers, prints and keeps strings and plays notes: saved through
// the file in the middle of its run (and of a note), the machine restored goes on with the same screen and
// memory as it did.
TEST_F(OpenBasic, AStateSavedMidProgramResumesExactly) {
    typeText(
        "10 FOR I=1 TO 2000\n20 R=RND(100)\n30 B$=STR$(R)+\"/\"\n40 PRINT I;B$;\n45 SOUND R/4+1,1\n50 NEXT\n"
        "RUN\n");
    runFrames(60);
    ASSERT_EQ(machine.basic.record.phase, BasicPhase::RUNNING);
    ASSERT_GT(machine.basic.noteCount, 0) << "in the middle of a note";
    const std::vector<uint8_t> bytes = writeStateBytes(saveMachineState(machine, "rom", "font", {}));
    runFrames(90);
    auto later = std::make_unique<VzMachine>(machine);

    auto state = std::make_unique<MachineState>();
    std::string error;
    ASSERT_TRUE(readStateBytes(bytes, *state, error)) << error;
    machine.basic = {}; // the record must come from the state
    restoreMachineState(machine, *state);
    runFrames(90);
    EXPECT_EQ(std::memcmp(machine.memoryImage, later->memoryImage, sizeof machine.memoryImage), 0);
    EXPECT_EQ(std::memcmp(machine.frameBitmap, later->frameBitmap, sizeof machine.frameBitmap), 0);
    EXPECT_EQ(machine.basic.record.textPointer, later->basic.record.textPointer);
    EXPECT_EQ(machine.basic.record.randomSeed, later->basic.record.randomSeed);
    EXPECT_EQ(machine.cpu.PC, later->cpu.PC);
    EXPECT_EQ(machine.basic.sinceToggle, later->basic.sinceToggle);
    EXPECT_EQ(machine.outputLatch, later->outputLatch);
}

// USR calls machine code POKEd from DATA on the processor: a routine that doubles the integer in
// the accumulator. What the statement printed before the call is printed once; unset, USR is ?FC.
TEST_F(OpenBasic, UsrCallsMachineCodeAndGoesOnWithItsResult) {
    typeText("PRINT USR(1)\n");
    runFrames(10);
    EXPECT_NE(screenText().find("?FC ERROR\n"), std::string::npos) << screenText();
    // LD HL,(7921h) ADD HL,HL LD (7921h),HL RET at 7D00h.
    typeText("10 FOR A=32000 TO 32007:READ D:POKE A,D:NEXT\n20 POKE 30862,0:POKE 30863,125\n"
             "30 DATA 42,33,121,41,34,33,121,201\nCLS\nRUN\n");
    runFrames(20);
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"PRINT USR(21)", " 42\n"},
        {"PRINT \"A\";USR(-4);\"B\"", "A-8 B\n"},
        {"PRINT USR(1)+USR(2)*USR(3)", " 26\n"},
        {"X=USR(100):PRINT X;USR(X)", " 200  400\n"},
        {"PRINT USR(20000)", "-25536\n"}, // the routine's 16 bits
    };
    for (const auto& c : cases) {
        typeText(std::string("CLS\n") + c.typed + "\n");
        runFrames(20);
        EXPECT_EQ(withoutCursor(screenText()),
                  std::string("READY\n>") + c.typed + "\n" + c.shown + "READY\n>\n")
            << c.typed;
    }
}

// A state saved while a USR routine runs (delay loops before it doubles) resumes: the routine
// returns to the BASIC, which prints its result.
TEST_F(OpenBasic, AStateSavedInAUsrRoutineResumes) {
    // LD E,3 / LD BC,0 / DEC BC LD A,B OR C JR NZ,-5 / DEC E JR NZ,-11 / LD HL,(7921h) ADD HL,HL
    // LD (7921h),HL RET at 7D00h.
    typeText("10 FOR A=32000 TO 32020:READ D:POKE A,D:NEXT\n20 POKE 30862,0:POKE 30863,125\n"
             "30 DATA 30,3,1,0,0,11,120,177,32,251,29,32,245\n40 DATA 42,33,121,41,34,33,121,201\nCLS\nRUN\n"
             "CLS\nPRINT USR(21)\n");
    for (int frame = 0; frame < 50 && machine.basic.record.phase != BasicPhase::IN_MACHINE_CODE; ++frame)
        runFrames(1);
    runFrames(5);
    ASSERT_EQ(machine.basic.record.phase, BasicPhase::IN_MACHINE_CODE) << screenText();
    const std::vector<uint8_t> bytes = writeStateBytes(saveMachineState(machine, "rom", "font", {}));
    auto state = std::make_unique<MachineState>();
    std::string error;
    ASSERT_TRUE(readStateBytes(bytes, *state, error)) << error;
    machine.basic = {};
    restoreMachineState(machine, *state);
    runFrames(150);
    EXPECT_EQ(withoutCursor(screenText()), "READY\n>PRINT USR(21)\n 42\nREADY\n>\n");
}

} // namespace
