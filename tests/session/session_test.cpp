// The session as a front end drives it: the boot schedule, the tape's cues, the notices, and the
// state with the session's own part, which resumes a run exactly.
#include "format/vz_program_file.h"
#include "machine/machine_state.h"
#include "session/rewind.h"
#include "session/session.h"
#include "session/session_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Drives whole sessions on a headless keyboard: a test feeds keys, text, programs, tape levels or
// a boot plan, steps the session with runSessionFrame and looks at memory, the tape, the notices
// or the saved bytes. An action given before a frame counts for that frame, so expectations can be
// exact frame numbers. The seeded tests play random events and use the bytes of saveSessionState
// as the measure of whether two moments of a run are the same, which covers the work still under
// way as well as the machine.
constexpr uint16_t PROGRAM_START = 0x8000;

// Puts an encoded header in front of the body, so a test can place code or a BASIC program at any
// start address. The magic is a parameter because one notice depends on an odd one.
std::vector<uint8_t> vzFile(uint8_t type, uint16_t start, const std::vector<uint8_t>& body,
                            std::array<uint8_t, 4> magic = VZ_MAGIC_ZERO) {
    VzHeader header{};
    header.magic = magic;
    header.type = type;
    header.startAddress = start;
    const auto head = encodeVzHeader(header);
    std::vector<uint8_t> file(head.begin(), head.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// JR $: a program that changes nothing once it runs.
const std::vector<uint8_t> IDLE_PROGRAM = vzFile(TYPE_MACHINE_CODE, PROGRAM_START, {0x18, 0xFE});

// Given no images, the session runs under the open ROM and font with the default hardware. Callers
// own it and can change it before the first frame.
std::unique_ptr<Session> freshSession() {
    auto s = std::make_unique<Session>();
    createHeadlessKeyboard(s->keys);
    startSession(*s, {}, HardwareOptions{});
    return s;
}

// A recording of alternating levels, enough to hear that it plays.
std::vector<uint8_t> squareLevels() {
    // Four seconds at 22050 samples a second, the length the tape test expects. The level flips
    // every 20 samples.
    std::vector<uint8_t> levels(22050 * 4);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = (i / 20) % 2;
    return levels;
}

// A failed ASSERT_TRUE leaves this helper and not the test that called it, so the caller goes on
// after the failure is recorded.
void runFrames(Session& s, int count) {
    std::string error;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(runSessionFrame(s, error)) << error;
}

using SessionEvent = std::function<void(Session&)>;

// A run drawn from a seed: before each frame nothing, a key tapped, text queued or the tape's
// cue, after a boot plan of a load, typing and the tape at frames of its own.
class SeededRun {
  public:
    explicit SeededRun(uint32_t seed) : random_(seed) {}
    // Gives 0 to n - 1, so n must be above 0. The remainder is taken unsigned, as a negative n
    // would otherwise slip through as an odd range.
    int below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    std::string someText() {
        const std::string letters = "AB1 \n";
        std::string text;
        // The length is drawn once, before the letters: 0 to 5 characters, so the text may be
        // empty. The newline among the letters types RETURN.
        for (int i = below(6); i > 0; --i)
            text += letters[static_cast<std::size_t>(below(static_cast<int>(letters.size())))];
        return text;
    }
    // Draws the whole list before anything runs, so the choices cannot depend on how a session
    // behaves and one list can be played into two sessions. Three of 24 draws do something, about
    // one frame in eight.
    std::vector<SessionEvent> events(int frames) {
        std::vector<SessionEvent> events(static_cast<std::size_t>(frames));
        for (auto& event : events) {
            switch (below(24)) {
            case 0: {
                // Key and text are drawn here and captured by value. Drawing them inside the event
                // would give two sessions different input.
                const uint8_t key = VZ_KEY_MATRIX[below(8)][below(6)];
                event = [key](Session& s) {
                    sessionKeyEvent(s, key, true);
                    sessionKeyEvent(s, key, false);
                };
                break;
            }
            case 1: event = [text = someText()](Session& s) { typeText(s, text); }; break;
            case 2: event = [](Session& s) { cueSessionTape(s, TapeCue::TYPING_OR_RETURN); }; break;
            default: event = [](Session&) {};
            }
        }
        return events;
    }
    BootPlan bootPlan() {
        // Drawn in this order: a braced list is evaluated left to right.
        return {below(30), IDLE_PROGRAM, "idle.vz", below(20), someText(), below(2) == 0, {}};
    }

  private:
    // The single source of the choices, so the order of calls is part of a run: asking for the
    // boot plan before the events would give other runs for the same seeds.
    std::mt19937 random_;
};

// Hashes the picture in the manner of FNV-1a, but a whole pixel at a time instead of a byte. The
// product is meant to wrap at 64 bits, which unsigned arithmetic allows.
uint64_t pictureHash(const Session& s) {
    uint64_t hash = 1469598103934665603u;
    for (const uint32_t pixel : s.machine.frameBitmap)
        hash = (hash ^ pixel) * 1099511628211u;
    return hash;
}

TEST(SessionSchedule, LoadTypingAndTapeComeAtTheirFrames) {
    struct Case {
        const char* name;
        int64_t loadAfter, typeDelay;
        std::string text;
        bool tape;
        // The typing delay counts from the load, and the tape waits for the text. With a load at
        // 5, a delay of 3 and two keys of 6 frames, typing starts at 5 + 3 = 8 and the tape at 8 +
        // 12 = 20.
        int loadFrame, typingFrame, tapeFrame; // -1: never within the run
    };
    // "A\n" is two keys of TYPED_KEY_DOWN_FRAMES + TYPED_KEY_UP_FRAMES each: done 12 frames on.
    const Case cases[] = {
        {"all at once", 0, 0, "", true, 0, -1, 0},
        {"tape after the typed text", 5, 3, "A\n", true, 5, 8, 20},
        {"tape at the load without text", 7, 2, "", true, 7, -1, 7},
        {"no tape", 2, 0, "A\n", false, 2, 2, -1},
    };
    for (const Case& c : cases) {
        auto s = freshSession();
        // The tape goes in without a cue, so that the boot plan alone can start it.
        insertTapeLevels(*s, squareLevels(), 22050, "t.wav", TapeCue::NONE);
        scheduleBoot(*s, {c.loadAfter, IDLE_PROGRAM, "idle.vz", c.typeDelay, c.text, c.tape, {}});
        int loadFrame = -1, typingFrame = -1, tapeFrame = -1;
        for (int frame = 0; frame < 40; ++frame) {
            runFrames(*s, 1);
            // 0x18 is the first byte of the idle program's code. The three signs are looked at
            // after the frame, and the first frame that shows one is kept.
            if (loadFrame < 0 && s->machine.memoryImage[PROGRAM_START] == 0x18) loadFrame = frame;
            if (typingFrame < 0 && s->keys.typedKey != 0) typingFrame = frame;
            if (tapeFrame < 0 && s->tape.player.playing) tapeFrame = frame;
        }
        EXPECT_EQ(loadFrame, c.loadFrame) << c.name;
        EXPECT_EQ(typingFrame, c.typingFrame) << c.name;
        EXPECT_EQ(tapeFrame, c.tapeFrame) << c.name;
        if (c.tapeFrame >= 0) {
            // The start is kept in T-states. Dividing by the length of a frame checks that the
            // tape's own clock began in that frame too, not just that it was seen playing.
            EXPECT_EQ(s->tape.player.startTime / T_STATES_PER_FRAME, c.tapeFrame) << c.name << ": its start";
        }
    }
}

TEST(SessionSchedule, AProgramThatFailsToLoadIsReportedOnceAndTheFrameRuns) {
    auto s = freshSession();
    // Three bytes are too few for the header, and a load after 1 frame makes the second call the
    // one that fails.
    scheduleBoot(*s, {1, {1, 2, 3}, "short.vz", 0, "", false, {}});
    std::string error;
    EXPECT_TRUE(runSessionFrame(*s, error));
    EXPECT_FALSE(runSessionFrame(*s, error));
    EXPECT_NE(error.find("short.vz: "), std::string::npos) << error;
    // The clock stands at two frames: the call that reported the error still ran its frame. The
    // next call succeeds, since the failed load is not tried again.
    EXPECT_EQ(s->machine.frameStartTime, 2 * T_STATES_PER_FRAME);
    EXPECT_TRUE(runSessionFrame(*s, error));
}

TEST(SessionTape, ThePagesCuesStartTheTapeAtTheirFrame) {
    using Action = std::function<void(Session&)>;
    // Press and release come before the same frame. The tape cue answers to the key being let go,
    // so both events are needed.
    const Action tapReturn = [](Session& s) {
        sessionKeyEvent(s, DIK_RETURN, true);
        sessionKeyEvent(s, DIK_RETURN, false);
    };
    const Action typeLine = [](Session& s) { typeText(s, "A\n"); };
    const Action playNext = [](Session& s) { cueSessionTape(s, TapeCue::NEXT_FRAME); };
    struct Case {
        const char* name;
        TapeCue cue;
        std::map<int, Action> before; // actions before the frame of that number
        int tapeFrame;
    };
    const Case cases[] = {
        {"RETURN let go with nothing typed", TapeCue::TYPING_OR_RETURN, {{3, tapReturn}}, 3},
        {"the typed text gone in", TapeCue::TYPING_OR_RETURN, {{0, typeLine}}, 12},
        {"RETURN during the typing waits for its end",
         TapeCue::TYPING_OR_RETURN,
         {{0, typeLine}, {2, tapReturn}},
         12},
        {"the play button", TapeCue::NONE, {{5, playNext}}, 5},
        {"no cue", TapeCue::NONE, {{1, tapReturn}, {2, typeLine}}, -1},
    };
    // A line typed before frame 0 is two keys of 6 frames, so the tape starts at frame 12. RETURN
    // tapped at frame 2 falls inside the typing and must not bring that forward.
    for (const Case& c : cases) {
        auto s = freshSession();
        insertTapeLevels(*s, squareLevels(), 22050, {}, c.cue);
        int tapeFrame = -1;
        for (int frame = 0; frame < 30; ++frame) {
            if (const auto action = c.before.find(frame); action != c.before.end()) action->second(*s);
            runFrames(*s, 1);
            if (tapeFrame < 0 && s->tape.player.playing) tapeFrame = frame;
        }
        EXPECT_EQ(tapeFrame, c.tapeFrame) << c.name;
    }
}

TEST(SessionTape, StopPlayAndRewindKeepThePlace) {
    auto s = freshSession();
    insertTapeLevels(*s, squareLevels(), 22050, "t.wav", TapeCue::NONE);
    playSessionTape(*s);
    // 50 frames make one second within the tolerance, so the place reads 1.0 here and 1.5 after 25
    // more frames of playing.
    runFrames(*s, 50);
    stopSessionTape(*s);
    // These frames pass with the tape stopped. A place worked out from the machine's clock alone
    // would have moved on to 2.0.
    runFrames(*s, 50);
    EXPECT_NEAR(sessionTapePlace(*s).seconds, 1.0, 0.001) << "stopped, it stands where it stopped";
    EXPECT_NEAR(sessionTapePlace(*s).length, 4.0, 0.001);
    playSessionTape(*s);
    runFrames(*s, 25);
    EXPECT_NEAR(sessionTapePlace(*s).seconds, 1.5, 0.001);
    rewindSessionTape(*s);
    EXPECT_NEAR(sessionTapePlace(*s).seconds, 0.0, 0.001);
    EXPECT_TRUE(sessionTapePlace(*s).playing) << "a playing tape plays on from its beginning";
}

TEST(SessionNotices, EachEventIsToldWithWhatAFrontEndShows) {
    using Action = std::function<void(Session&)>;
    // Returns an action that owns its copy of the file, as the table outlives the vector passed
    // in. The lambda inside must return void, because ASSERT_TRUE returns without a value.
    const auto load = [](std::vector<uint8_t> file) {
        return [file](Session& s) {
            std::string error;
            ASSERT_TRUE(loadSessionProgram(s, file, "p.vz", error)) << error;
            // Notices about what a program does can come only once it runs, so a few frames follow
            // the load.
            runFrames(s, 5);
        };
    };
    // Saves a second session, altered by the given change, and restores it into the one under
    // test. The notices are then read from the restored session, not from the one that was
    // altered.
    const auto restoreFrom = [](std::function<void(Session&)> change) {
        return [change](Session& s) {
            auto other = freshSession();
            change(*other);
            std::string error;
            ASSERT_TRUE(restoreSessionState(s, saveSessionState(*other), "s.vzs", error)) << error;
        };
    };
    struct Case {
        const char* name;
        Action action;
        std::vector<NoticeKind> kinds;
    };
    const Case cases[] = {
        {"a BASIC program under the open ROM: nothing to tell", load(vzFile(TYPE_BASIC, 0x7AE9, {0, 0})), {}},
        {"an odd magic",
         load(vzFile(TYPE_MACHINE_CODE, PROGRAM_START, {0x18, 0xFE}, {'A', 'B', 'C', 'D'})),
         {NoticeKind::PROGRAM_FILE_ODD}},
        // LD A,8 / OUT (20h),A / JR $, five frames: told once.
        {"port 0x20 without the extended graphics",
         load(vzFile(TYPE_MACHINE_CODE, PROGRAM_START, {0x3E, 0x08, 0xD3, 0x20, 0x18, 0xFE})),
         {NoticeKind::EXTENDED_GRAPHICS_WANTED}},
        // CALL 0100h: a VZ ROM routine the open ROM lacks.
        {"a call into the VZ ROM",
         load(vzFile(TYPE_MACHINE_CODE, PROGRAM_START, {0xCD, 0x00, 0x01, 0x18, 0xFE})),
         {NoticeKind::VZ_ROM_CALLED}},
        {"a state of another ROM",
         restoreFrom([](Session& other) {
             // Ten HALT instructions serve as a ROM that differs from the open one in both bytes
             // and name.
             startSession(other, {std::vector<uint8_t>(10, 0x76), "halt.rom", {}, {}}, HardwareOptions{});
         }),
         {NoticeKind::STATE_IMAGE_DIFFERS}},
        {"a state of other hardware",
         restoreFrom([](Session& other) {
             HardwareOptions hardware;
             hardware.extendedGraphics = true;
             startSession(other, {}, hardware);
         }),
         {NoticeKind::STATE_HARDWARE_DIFFERS}},
        // A state sounds under its own rule: told only against a rule the user chose.
        {"a state of the other speaker rule",
         restoreFrom([](Session& other) {
             HardwareOptions hardware;
             hardware.speakerRule = SpeakerRule::Difference;
             startSession(other, {}, hardware);
         }),
         {}},
        {"a state of a speaker rule unlike the chosen one",
         [restoreFrom](Session& s) {
             // The choice has to be set before the restore, which compares it with the rule in the
             // state: Unequal here against Difference there.
             s.speakerRuleChosen = SpeakerRule::Unequal;
             restoreFrom([](Session& other) {
                 HardwareOptions hardware;
                 hardware.speakerRule = SpeakerRule::Difference;
                 startSession(other, {}, hardware);
             })(s);
         },
         {NoticeKind::STATE_HARDWARE_DIFFERS}},
    };
    for (const Case& c : cases) {
        auto s = freshSession();
        c.action(*s);
        std::vector<NoticeKind> kinds;
        // Kinds are compared as a list, so their order and any repeat count as well. Taking the
        // notices empties them, which the second call checks.
        for (const SessionNotice& n : takeNotices(*s))
            kinds.push_back(n.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_TRUE(takeNotices(*s).empty()) << c.name << ": taken once";
    }
}

// A counting program kept every five frames: held, the rewind steps back one kept state every
// five slots, its tape with it; let go, the frames run on from there.
TEST(SessionRewind, HeldItStepsBackOneKeptStateEveryFiveSlots) {
    auto s = freshSession();
    RewindHistory rewind;
    startRewind(rewind, 30);
    insertTapeLevels(*s, squareLevels(), 22050, "t.wav", TapeCue::NONE);
    std::string error;
    // DI / loop: INC (HL) / JR loop, counting at 0x9000.
    ASSERT_TRUE(loadSessionProgram(*s, vzFile(TYPE_MACHINE_CODE, PROGRAM_START, {0xF3, 0x34, 0x18, 0xFD}),
                                   "c.vz", error))
        << error;
    // The program does not load HL itself, so it is set after the load and before the first frame.
    // Without it, INC (HL) would count at some other address.
    s->machine.cpu.HL = 0x9000;
    std::vector<uint8_t> countAfter;
    std::vector<double> tapeAfter;
    for (int frame = 0; frame < 40; ++frame) {
        // The tape starts halfway, so the state after frame 30 has ten frames of playing in it, a
        // place unlike both the beginning and the end.
        if (frame == 20) playSessionTape(*s);
        runFrames(*s, 1);
        // States are numbered by frames already run, and those after 5, 10 and so on up to 40 are
        // kept. The vectors count from 0, so index 29 belongs to frame 30.
        keepRewindState(rewind, *s, frame + 1);
        countAfter.push_back(s->machine.memoryImage[0x9000]);
        tapeAfter.push_back(sessionTapePlace(*s).seconds);
    }
    EXPECT_EQ(rewindInsteadOfFrame(rewind, *s), RewindStep::NOT_HELD);
    holdRewind(rewind, true);
    std::string steps;
    // Steps come at slots 0, 5 and 10. The first goes to the state after frame 40, where the run
    // already stands, so three steps end at frame 30.
    for (int slot = 0; slot < 15; ++slot)
        steps += rewindInsteadOfFrame(rewind, *s) == RewindStep::STEPPED ? 'S' : '.';
    EXPECT_EQ(steps, "S....S....S....");
    // The states kept after frames 40, 35 and 30.
    EXPECT_EQ(s->machine.memoryImage[0x9000], countAfter[29]);
    EXPECT_NEAR(sessionTapePlace(*s).seconds, tapeAfter[29], 0.001) << "the tape goes back with the state";
    holdRewind(rewind, false);
    EXPECT_EQ(rewindInsteadOfFrame(rewind, *s), RewindStep::NOT_HELD);
    runFrames(*s, 1);
    EXPECT_EQ(s->machine.memoryImage[0x9000], countAfter[30]) << "runs on from the state stepped back to";
}

// Any run stepped back to any kept state is as it was then, the session's part too: the typing,
// the key taps, a pending load and the tape's cue come back with the machine, as a saved state
// holds them.
TEST(SessionRewind, SteppingBackBringsBackWhatWasUnderWay) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SeededRun random(seed);
        const int keptAt = 5 * (2 + random.below(12)); // after a frame whose state is kept
        const int stepsBack = 1 + random.below(6);
        // Leaves stepsBack kept states after the wanted one. With keptAt 20 and stepsBack 3 the
        // run has 35 frames, and the states after 35, 30, 25 and 20 are stepped through.
        const int frames = keptAt + 5 * stepsBack;
        const auto events = random.events(frames);
        auto s = freshSession();
        insertTapeLevels(*s, squareLevels(), 22050, {}, TapeCue::TYPING_OR_RETURN);
        scheduleBoot(*s, random.bootPlan());
        RewindHistory rewind;
        startRewind(rewind, 30);
        std::vector<uint8_t> then;
        for (int frame = 0; frame < frames; ++frame) {
            events[static_cast<std::size_t>(frame)](*s);
            runFrames(*s, 1);
            keepRewindState(rewind, *s, frame + 1);
            // The expected bytes are saved during the run itself, independently of the rewind
            // history they are compared with.
            if (frame + 1 == keptAt) then = saveSessionState(*s);
        }
        // The newest entry is the last frame's; each step back comes five slots after the last.
        holdRewind(rewind, true);
        int steps = 0;
        // One step more than stepsBack, as the first returns to the newest state. For 3 steps
        // back, 16 slots hold steps at 0, 5, 10 and 15.
        for (int slot = 0; slot < 5 * stepsBack + 1; ++slot)
            steps += rewindInsteadOfFrame(rewind, *s) == RewindStep::STEPPED ? 1 : 0;
        holdRewind(rewind, false);
        ASSERT_EQ(steps, stepsBack + 1) << "seed " << seed;
        EXPECT_EQ(saveSessionState(*s), then) << "seed " << seed;
    }
}

TEST(SessionState, NothingUnderWayWritesTheMachinesStateAlone) {
    auto s = freshSession();
    runFrames(*s, 10);
    const std::vector<uint8_t> bytes = saveSessionState(*s);
    // Builds the expected state from the machine alone, without going through the session's save,
    // so a single added byte would show.
    const auto plain = std::make_unique<MachineState>(
        saveMachineState(s->machine, OPEN_ROM_NAME, OPEN_FONT_NAME, {"", false, machineTime(s->machine), 0}));
    EXPECT_EQ(bytes, writeStateBytes(*plain)) << "no session part: a state as before it";
    // Queued text counts as under way even before a frame has run.
    typeText(*s, "A");
    EXPECT_GT(saveSessionState(*s).size(), bytes.size()) << "typing under way adds the part";
}

// Any run, saved at any frame, restored into a fresh session with the same tape, goes on
// frame for frame as the run did: typing, key taps, the schedule and the tape all resume.
TEST(SessionState, ARestoredStateResumesTheRunExactly) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SeededRun random(seed);
        // Saves after 40 to 159 frames. The boot plan loads by frame 29 and begins typing within
        // 19 frames of that, so some runs can be caught in the middle of it.
        const int savedAt = 40 + random.below(120);
        const int after = 40;
        const auto events = random.events(savedAt + after);
        const std::vector<uint8_t> levels = squareLevels();
        auto run = freshSession();
        insertTapeLevels(*run, levels, 22050, {}, TapeCue::TYPING_OR_RETURN);
        scheduleBoot(*run, random.bootPlan());
        for (int frame = 0; frame < savedAt; ++frame) {
            events[static_cast<std::size_t>(frame)](*run);
            runFrames(*run, 1);
        }
        const std::vector<uint8_t> state = saveSessionState(*run);
        auto resumed = freshSession();
        // The same levels go in before the restore, but with no cue and no boot plan: whatever was
        // still pending has to come out of the state.
        insertTapeLevels(*resumed, levels, 22050, {}, TapeCue::NONE);
        std::string error;
        ASSERT_TRUE(restoreSessionState(*resumed, state, "s.vzs", error)) << error;
        // Saving again at once shows that reading the state lost nothing, before any frame can
        // blur where a difference came from.
        EXPECT_EQ(saveSessionState(*resumed), state) << "seed " << seed << ": saved again, the same bytes";
        for (int frame = savedAt; frame < savedAt + after; ++frame) {
            events[static_cast<std::size_t>(frame)](*run);
            events[static_cast<std::size_t>(frame)](*resumed);
            runFrames(*run, 1);
            runFrames(*resumed, 1);
            // Checking after each frame names the first one that differs. The saved bytes at the
            // end catch differences the picture does not show.
            ASSERT_EQ(pictureHash(*resumed), pictureHash(*run)) << "seed " << seed << ", frame " << frame;
            ASSERT_EQ(resumed->tape.player.playing, run->tape.player.playing)
                << "seed " << seed << ", frame " << frame;
        }
        EXPECT_EQ(saveSessionState(*resumed), saveSessionState(*run)) << "seed " << seed;
    }
}

TEST(SessionState, AStateWithoutAPartLeavesNothingUnderWay) {
    auto s = freshSession();
    insertTapeLevels(*s, squareLevels(), 22050, {}, TapeCue::NONE);
    playSessionTape(*s);
    runFrames(*s, 3);
    // A fresh session has nothing under way, so its state carries no session part.
    const std::vector<uint8_t> idle = saveSessionState(*freshSession());
    typeText(*s, "ABC");
    // Typing and a pending load are set up after the tape has started, so the restore has three
    // things to clear. A loadIn of -1 stands for no load pending.
    scheduleBoot(*s, {4, IDLE_PROGRAM, "idle.vz", 0, "RUN\n", false, {}});
    std::string error;
    ASSERT_TRUE(restoreSessionState(*s, idle, "idle.vzs", error)) << error;
    EXPECT_TRUE(typingDone(*s));
    EXPECT_EQ(s->schedule.loadIn, -1);
    EXPECT_FALSE(s->tape.player.playing) << "the page's tape stops at its beginning";
    EXPECT_EQ(sessionTapePlace(*s).seconds, 0.0);
}

TEST(SessionState, ADamagedPartIsRefusedAndChangesNothing) {
    auto s = freshSession();
    typeText(*s, "HELLO");
    runFrames(*s, 4);
    auto state = std::make_unique<MachineState>();
    std::string error;
    // Going through MachineState lets a case damage the session part alone. Written out again, the
    // rest of the state stays well formed, so a refusal must come from the part.
    ASSERT_TRUE(readStateBytes(saveSessionState(*s), *state, error)) << error;
    const std::vector<uint8_t> part = state->sessionPart;
    ASSERT_FALSE(part.empty());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // The last 20 bytes are the cue, three flags and two 8-byte times: 1 + 3 + 16. The start time
    // thus begins at cueAt + 4 and the stop time at cueAt + 12.
    const std::size_t cueAt = part.size() - 20; // then typing seen, here, playing, two i64
    // Index 1 + 4 + 5 skips the version byte, the text's length and the five letters of HELLO to
    // reach the typing position, where 6 lies past the end. In the times, byte 7 is the highest:
    // 0x80 makes the value negative and 0x7F brings it close to the largest one.
    const Case cases[] = {
        {"another version", [](std::vector<uint8_t>& p) { p[0] = 2; }},
        {"cut short", [](std::vector<uint8_t>& p) { p.pop_back(); }},
        {"a byte too many", [](std::vector<uint8_t>& p) { p.push_back(0); }},
        {"an unknown cue", [cueAt](std::vector<uint8_t>& p) { p[cueAt] = 9; }},
        {"a flag of 2", [cueAt](std::vector<uint8_t>& p) { p[cueAt + 1] = 2; }},
        {"typing past its text", [](std::vector<uint8_t>& p) { p[1 + 4 + 5] = 6; }},
        // The tape's start and stop, little-endian i64 after the three flags: a time before
        // power-on, and one past any run, whose arithmetic would overflow.
        {"a tape started before power-on", [cueAt](std::vector<uint8_t>& p) { p[cueAt + 4 + 7] = 0x80; }},
        {"a tape stopped past any run", [cueAt](std::vector<uint8_t>& p) { p[cueAt + 12 + 7] = 0x7F; }},
    };
    auto target = freshSession();
    runFrames(*target, 2);
    const std::vector<uint8_t> before = saveSessionState(*target);
    for (const Case& c : cases) {
        // Starts again from the intact part, so that one case's damage does not carry over into
        // the next.
        state->sessionPart = part;
        c.change(state->sessionPart);
        error.clear();
        EXPECT_FALSE(restoreSessionState(*target, writeStateBytes(*state), "d.vzs", error)) << c.name;
        EXPECT_NE(error.find("d.vzs: "), std::string::npos) << c.name << ": " << error;
        // One target serves the whole table, so the comparison is with its state before the first
        // case.
        EXPECT_EQ(saveSessionState(*target), before) << c.name << ": nothing changed";
    }
}

// A program's text loads as the program its file would hold; one line it cannot take changes nothing.
TEST(SessionProgramText, ATextLoadsAsItsProgramAndABadOneChangesNothing) {
    auto s = freshSession();
    // The lines are out of order, end in different ways and hold a keyword in small letters. The
    // loader must sort them, accept both endings and turn the keyword into its token.
    const std::string text = "20 GOTO 10\r\n10 print \"HI\"\n";
    std::string error;
    ASSERT_TRUE(loadSessionProgram(*s, {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                   "dir/hello.BAS", error))
        << error;
    // In the order of their numbers, each with its link, number, tokens and 0; then the end marker.
    const std::vector<uint8_t> program = {0xF4, 0x7A, 10, 0, 0xB2, ' ', '"', 'H', 'I', '"', 0,
                                          0xFD, 0x7A, 20, 0, 0x8D, ' ', '1', '0', 0,   0,   0};
    const uint8_t* memory = s->machine.memoryImage;
    // A link is the address of the next line. The first line takes 11 bytes, so its link is 0x7AE9
    // + 11 = 0x7AF4; the second takes 9, which gives 0x7AFD, where the two zero bytes of the end
    // marker stand.
    EXPECT_EQ(std::vector<uint8_t>(memory + 0x7AE9, memory + 0x7AE9 + program.size()), program);
    // The word at 0x78F9, low byte first, must point just past the end marker: 0x7AE9 + 22 =
    // 0x7AFF.
    EXPECT_EQ(memory[0x78F9] | memory[0x78FA] << 8, 0x7AE9 + static_cast<int>(program.size()));
    EXPECT_TRUE(takeNotices(*s).empty()) << "the open BASIC runs it";

    // Copies the whole 64K address space, so a stray write anywhere in it would be found, not just
    // one in the program area.
    const std::vector<uint8_t> before(memory, memory + 65536);
    // The first line is valid and the tab is the third character of the second, hence 2:3 in the
    // message. A loader that stored lines as it read them would already have changed memory.
    const std::string bad = "10 A\n20\tB\n";
    EXPECT_FALSE(
        loadSessionProgram(*s, {reinterpret_cast<const uint8_t*>(bad.data()), bad.size()}, "bad.bas", error));
    EXPECT_EQ(error,
              "bad.bas:2:3: a tab is no VZ character; write a VZ byte that is not printable ASCII as {XX}");
    EXPECT_EQ(std::vector<uint8_t>(memory, memory + 65536), before) << "nothing changed";
}

} // namespace
