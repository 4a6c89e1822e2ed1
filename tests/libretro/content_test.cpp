// Content as the front end hands it over in memory: programs loaded as pelmo loads them, states
// restored, recordings in the deck, and whatever is none of them refused with a message.
#include "child_process.h"
#include "core_checks.h"

#include <fstream>

namespace {

constexpr int LOAD_AFTER_FRAMES = 150; // pelmo's and the core's boot before the load

struct ProgramCase {
    const char* name;
    const char* file; // the content's name
    std::vector<uint8_t> bytes;
    std::vector<int> checkpoints;
};

// A program in, frame for frame as pelmo with the program file: before, at and after the load
// once the machine has booted. The state serialized at the end is pelmo's --state-out.
TEST_F(LibretroTest, AProgramRunsFrameForFrameAsPelmo) {
    std::vector<ProgramCase> cases = {
        {"probe", "probe.vz", probeProgram(), {149, 151, 190}},
        {"Jump Car", "mc_jumpcar.vz", jumpCar(), {150, 152, 420}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.empty()) {
            std::printf("skipped %s: no real program files beside the repository\n", c.name);
            continue;
        }
        const std::string path = put(c.file, c.bytes);
        startCore();
        ASSERT_TRUE(loadContent(path, c.bytes));
        int done = 0;
        for (int checkpoint : c.checkpoints) {
            runFrames(checkpoint - done);
            done = checkpoint;
            // Up to the load pelmo runs, and is asked to run, without the program.
            expectPelmoAt(folder.path.string(), done,
                          done > LOAD_AFTER_FRAMES ? std::vector{path} : std::vector<std::string>{});
        }
        const PelmoResult pelmo = runPelmo(folder.path.string(), done, {path});
        EXPECT_EQ(stateFile(saveCoreState()), pelmo.state);
        stopCore();
    }
}

// A BASIC program's text loads as the program file vzbasic builds of it.
TEST_F(LibretroTest, ABasicTextLoadsAsItsProgramFile) {
    const std::string text = "10 PRINT \"HELLO\";\n20 GOTO 10\n";
    const std::string bas = put("hello.bas", {text.begin(), text.end()});
    const std::string vz = (folder.path / "hello.vz").string();
    const ChildResult built =
        runChild({VZBASIC_BINARY, "build", bas, "-o", vz}, {}, folder.path.string(), 60);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    startCore();
    ASSERT_TRUE(loadContent(bas, fileBytes(bas)));
    runFrames(200);
    expectPelmoAt(folder.path.string(), 200, {vz});
}

// A state goes on from where pelmo saved it, frame for frame.
TEST_F(LibretroTest, AStateContinuesAsPelmoContinuesIt) {
    const std::string probe = put("probe.vz", probeProgram());
    const PelmoResult saved = runPelmo(folder.path.string(), 170, {probe});
    ASSERT_TRUE(saved.ran) << saved.errors;
    const std::string state = put("probe.vzs", saved.state);
    startCore();
    ASSERT_TRUE(loadContent(state, saved.state));
    runFrames(40);
    expectPelmoAt(folder.path.string(), 40, {"--state-in", state});
}

struct RefusedCase {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;
    const char* said; // in the message
};

// Content that is no program, state or recording is refused with a message naming it and why.
TEST_F(LibretroTest, ContentThatIsNoneOfItsKindsIsRefusedWithAMessage) {
    const std::string noise = "not a sound at all, only words";
    const std::string missing = "gone.wav\n";
    std::vector<uint8_t> rom = probeProgram();
    rom[22] = 0x00; // starting at 0x0000: into the ROM, which the loader allows; so a body past 0xFFFF
    const RefusedCase cases[] = {
        {"a program without a header", "short.vz", {1, 2, 3}, "short.vz"},
        {"a state that is not one", "bad.vzs", {'P', 'E', 'L', 'M', 'O'}, "bad.vzs"},
        {"a recording that is noise", "noise.wav", {noise.begin(), noise.end()}, "noise.wav"},
        {"a list of a missing recording", "tapes.m3u", {missing.begin(), missing.end()}, "gone.wav"},
        {"an empty list", "empty.m3u", {'#', '\n'}, "empty.m3u"},
        {"a file of another kind", "picture.png", {1, 2, 3}, "picture.png"},
        {"BASIC text with a line without a number",
         "words.bas",
         {'P', 'R', 'I', 'N', 'T', '\n'},
         "words.bas"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put(c.file, c.bytes);
        startCore();
        EXPECT_FALSE(loadContent(path, c.bytes));
        bool named = false;
        for (const std::string& message : frontEnd.messages)
            named = named || (message.rfind("screen: ", 0) == 0 && message.find(c.said) != std::string::npos);
        EXPECT_TRUE(named) << testing::PrintToString(frontEnd.messages);
        stopCore();
    }
}

// A program that does not fit the memory the options fit is refused when it is loaded, not once
// the machine has booted.
TEST_F(LibretroTest, AProgramTooLargeForTheMemoryIsRefused) {
    const std::vector<uint8_t> program = vzFile(0xF1, 0xA000, std::vector<uint8_t>(16, 0));
    const std::string path = put("high.vz", program);
    startCore("", {{"pelmo_memory", "vz200"}});
    EXPECT_FALSE(loadContent(path, program));
    stopCore();
    startCore("", {{"pelmo_memory", "full"}});
    EXPECT_TRUE(loadContent(path, program));
}

struct HardwareCase {
    std::map<std::string, std::string> options;
    std::vector<std::string> pelmoOptions;
};

// The machine options are the desktop's hardware options: the probe's picture (its keyboard rows
// show the field sync in bit 7) and its speaker (its two bits in turn) as pelmo's with the same.
TEST_F(LibretroTest, TheMachineOptionsAreTheDesktopsHardware) {
    const std::string probe = put("probe.vz", probeProgram());
    const HardwareCase cases[] = {
        {{{"pelmo_field_sync", "on"}}, {"--field-sync"}},
        {{{"pelmo_speaker_rule", "difference"}}, {"--speaker-rule", "difference"}},
        {{{"pelmo_profile", "vz300"}}, {"--machine", "vz300"}},
        {{{"pelmo_profile", "vz300"}, {"pelmo_memory", "full"}}, {"--machine", "vz300", "--memory", "full"}},
        {{{"pelmo_extended_graphics", "on"}}, {"--extended-graphics"}},
    };
    for (const HardwareCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pelmoOptions));
        startCore("", c.options);
        ASSERT_TRUE(loadContent(probe, probeProgram()));
        runFrames(160);
        std::vector<std::string> arguments = c.pelmoOptions;
        arguments.push_back(probe);
        expectPelmoAt(folder.path.string(), 160, arguments);
        stopCore();
    }
}

struct NoticeCase {
    const char* name;
    std::vector<uint8_t> body; // machine code at 0x8000
    const char* said;
};

// What the desktop says on stderr the core says on the front end's screen.
TEST_F(LibretroTest, TheMachinesNoticesAreMessages) {
    const NoticeCase cases[] = {
        {"a call into the VZ ROM", {0xCD, 0xF8, 0x1A, 0x18, 0xFE}, "VZ system ROM at 0x1AF8"},
        {"the extended graphics' port", {0x3E, 0x08, 0xD3, 0x20, 0x18, 0xFE}, "extended graphics"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> program = vzFile(0xF1, 0x8000, c.body);
        const std::string path = put("notice.vz", program);
        startCore();
        ASSERT_TRUE(loadContent(path, program));
        runFrames(160);
        bool said = false;
        for (const std::string& message : frontEnd.messages)
            said = said || (message.rfind("screen: ", 0) == 0 && message.find(c.said) != std::string::npos);
        EXPECT_TRUE(said) << testing::PrintToString(frontEnd.messages);
        stopCore();
    }
}

} // namespace
